#!/usr/bin/env bash
# The menu's commands that hand the terminal to a child or use screens of their own: C and T
# run their programs and the menu comes back; E finds the editor on PATH or shows the
# missing-editor screen; A appends to the send list or reports a name that does not exist;
# K erases the list, and says so when there is none.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

mkdir -p "$C/up"
printf 'zip' >"$C/up/GAME.ZIP"
e2e_config N Q.EXE 1 'C:\BBS'
for p in hsconfig zorpik q; do touch "$LOG/$p.hold"; done
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"

# run_child KEY PROGRAM TEXT ARGS: KEY starts PROGRAM with ARGS while TEXT is on the screen.
run_child() {
  e2e_keys "$1"
  e2e_wait_text "$2 stand-in waits for a key"
  e2e_wait_text "$3"
  expect_eq "$1: $2 arguments" "$4" "$(cat "$LOG/$2.args")"
  expect_eq "$1: $2 started in" "$WORK" "$(cat "$LOG/$2.cwd")"
  expect_eq "$1: mouse reporting while $2 runs" 0 "$(e2e_pane '#{mouse_any_flag}')"
  e2e_keys x
  e2e_wait_text "[H] Configure Zorvan"
}
run_child c hsconfig "hsconfig stand-in called with:" ""
run_child t zorpik "Loading file tagger..." "Send.lst"
run_child e q " Loading Q.EXE..." "Send.lst"

# A: an existing file, by a lower-case DOS path, is appended upper-cased.
e2e_keys a
e2e_wait_text "Enter Path and File to Add"
e2e_text 'c:\up\game.zip'
e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"
expect_file_eq "send list after Add" "$WORK/Send.lst" $'C:\\UP\\GAME.ZIP\r\n'

# A: a name that matches nothing leaves the list alone.
e2e_keys A
e2e_wait_text "Enter Path and File to Add"
e2e_text 'nothing.zip'
e2e_keys Enter
e2e_wait_text "NOTHING.ZIP does not Exist!"
e2e_wait_text "Press any key to continue..."
e2e_keys Space
e2e_wait_text "[H] Configure Zorvan"
expect_file_eq "send list after a failed Add" "$WORK/Send.lst" $'C:\\UP\\GAME.ZIP\r\n'

# K twice.
e2e_keys k
e2e_wait_text "Erased SEND.LST!"
e2e_wait_gone "Erased SEND.LST!"
[ ! -e "$WORK/Send.lst" ] || fail "the send list still exists after K"
e2e_keys K
e2e_wait_text "SEND.LST does not exist."
e2e_wait_gone "SEND.LST does not exist."
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"

# E with an editor that exists nowhere: the missing-editor screen, one key, the menu.
e2e_config N 'C:\NOWHERE\ED.EXE' 1 'C:\BBS'
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys E
e2e_wait_text "The Editor you named in your configuration does not exist."
e2e_wait_text " Press any key to continue... "
e2e_keys Space
e2e_wait_text "[H] Configure Zorvan"
expect_eq "editor stand-in calls" 1 "$(e2e_calls q)"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
