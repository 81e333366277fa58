#!/usr/bin/env bash
# The configuration dialog in a real terminal: a first start without ZORVAN.CFG runs it (the
# missing-editor warning, the tagger option's range and number messages, the configurator on
# Yes) and then shows the menu; H accepting every field rewrites the file in its saved forms
# while the shell keeps the values as typed.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_start -- "$ZORVAN"
e2e_wait_text "Configuring Zorvan"
e2e_wait_cells 41 11 'C:\BBS\Q.EXE'
e2e_keys Enter
e2e_wait_text ' Can not find  C:\BBS\Q.EXE! '
expect_eq "warning row 17" " Press any key to conginue..." "$(e2e_cells 7 17 29)"
e2e_keys Space
e2e_wait_cells 41 18 'C:\BBS'
e2e_keys Enter
e2e_wait_text "Are you using a fossil driver?"
e2e_text n
e2e_wait_text "  Tagger Options  "
option2='2. The tagger will go to the default subdirectory C:\BBS'
expect_eq "option 2 line" "$option2" "$(e2e_cells 8 10 ${#option2})"

range_msg="Error value must be in the range 1 to 3 - press any key to resume"
e2e_text 4
e2e_keys Enter
e2e_wait_text "$range_msg"
expect_eq "range message row" "$range_msg" "$(e2e_cells $((40 - ${#range_msg} / 2)) 17 ${#range_msg})"
expect_eq "range message colours" 12/0 "$(e2e_attr 40 17)"
e2e_keys Space
e2e_wait_gone "$range_msg"
e2e_text -
e2e_keys Enter
e2e_wait_text "Invalid number - press any key to resume"
e2e_keys Space
e2e_wait_gone "Invalid number - press any key to resume"
e2e_text 2
e2e_keys Enter
e2e_wait_text "Would you like to configure HSLINK now?"
e2e_text y
e2e_wait_calls hsconfig 1
e2e_wait_text "[H] Configure Zorvan"
expect_file_eq "ZORVAN.CFG after the first start" "$WORK/ZORVAN.CFG" $'N\r\nQ.EXE\r\n2\r\nC:\\BBS\r\n'
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"

# H from the menu, every field accepted unchanged.
rm -f "$LOG"/*
printf 'editor' >"$WORK/q.exe"
e2e_config N q.exe 1 'c:\bbs\upload'
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
accept_all() {
  e2e_keys h
  e2e_wait_cells 41 11 "$1"
  e2e_keys Enter
  e2e_wait_cells 41 18 "$2"
  e2e_keys Enter
  e2e_wait_text "Are you using a fossil driver?"
  e2e_text n
  e2e_wait_text "  Tagger Options  "
  e2e_keys Enter
  e2e_wait_text "Would you like to configure HSLINK now?"
  e2e_text n
  e2e_wait_text "[H] Configure Zorvan"
}
accept_all q.exe 'c:\bbs\upload'
expect_file_eq "ZORVAN.CFG after H" "$WORK/ZORVAN.CFG" $'N\r\nC:\\BBS\\Q.EXE\r\n1\r\nC:\\BBS\\UPLOAD\r\n'
accept_all q.exe 'c:\bbs\upload'
expect_eq "configurator calls" 0 "$(e2e_calls hsconfig)"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
