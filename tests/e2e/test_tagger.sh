#!/usr/bin/env bash
# The built tagger in a real terminal: the sorted first column, tagging with keys and with a
# click, F10 appending full paths (directories never), entering a subdirectory, ESC appending
# nothing, and the missing-configuration message left readable after the end.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

files="$C/files"
mkdir -p "$files/UTIL" "$files/GAMES"
printf 'b' >"$files/B.ZIP"
printf 'a' >"$files/A.EXE"
printf 'c' >"$files/GAMES/C.ZIP"
printf 'd' >"$files/GAMES/D.ZIP"
e2e_config N Q.EXE 1 'C:\FILES'
list="$WORK/Send.Lst"
tag="√"

start_tagger() {
  e2e_start -- "$ZORPIK"
  e2e_wait_text "Zorvan v1.02ß - Directory Lister"
}

# Slot s of the first column: its tag mark at column 11, its name from column 13, row 5 + s.
# Waited for: tmux may show the title of a screen before the rest of it has arrived.
expect_first_column() {
  local row=6 name
  for name in "$@"; do
    e2e_wait_cells 13 "$row" "$name"
    row=$((row + 1))
  done
}

# Keys: tag A.EXE and the directory UTIL; F10 writes only the file.
start_tagger
expect_first_column .. A.EXE B.ZIP GAMES UTIL
e2e_keys Down Space Down Down Space
e2e_wait_cells 11 10 "$tag"
expect_eq "tag mark of A.EXE" "$tag" "$(e2e_cells 11 7 1)"
expect_eq "tag mark of B.ZIP" " " "$(e2e_cells 11 8 1)"
e2e_keys F10
expect_eq "exit code after F10" 0 "$(e2e_wait_exit)"
expect_file_eq "send list after F10" "$list" $'C:\\FILES\\A.EXE\r\n'
expect_usable_terminal

# Entering GAMES: the lines name GAMES; the earlier line stays.
start_tagger
e2e_keys Down Down Down Enter
e2e_wait_text 'C:\FILES\GAMES\'
expect_first_column .. C.ZIP D.ZIP
e2e_keys Down Space Space
e2e_wait_cells 11 8 "$tag"
e2e_keys F10
expect_eq "exit code after F10 in GAMES" 0 "$(e2e_wait_exit)"
expect_file_eq "send list after F10 in GAMES" "$list" \
  $'C:\\FILES\\A.EXE\r\nC:\\FILES\\GAMES\\C.ZIP\r\nC:\\FILES\\GAMES\\D.ZIP\r\n'

# ESC writes nothing.
start_tagger
e2e_keys Space Escape
expect_eq "exit code after ESC" 0 "$(e2e_wait_exit)"
expect_file_eq "send list after ESC" "$list" \
  $'C:\\FILES\\A.EXE\r\nC:\\FILES\\GAMES\\C.ZIP\r\nC:\\FILES\\GAMES\\D.ZIP\r\n'

# A left click on B.ZIP tags it and highlights it; the wheel moves the highlight.
rm "$list"
start_tagger
e2e_wait_pane '#{mouse_any_flag}' 1
e2e_click 16 8
e2e_wait_cells 11 8 "$tag"
e2e_wait_attr 13 8 15/4 # the highlight on the clicked entry
# The wheel moves the highlight: down one entry (B.ZIP back to its colours), then up two.
e2e_hex 1b 5b 3c 36 35 3b 31 36 3b 38 4d # ESC [ < 65 ; 16 ; 8 M
e2e_wait_attr 13 9 15/4
e2e_wait_attr 13 8 15/1
e2e_mouse_press 16 8 64
e2e_mouse_press 16 8 64
e2e_wait_attr 13 7 15/4
e2e_keys F10
expect_eq "exit code after the click and F10" 0 "$(e2e_wait_exit)"
expect_file_eq "send list after the click" "$list" $'C:\\FILES\\B.ZIP\r\n'

# No ZORVAN.CFG: the message stays readable after the end; no send list is made.
mkdir "$C/empty"
E2E_CWD="$C/empty" e2e_start -- "$ZORPIK"
expect_eq "exit code without ZORVAN.CFG" 0 "$(e2e_wait_exit)"
e2e_wait_text ' Cannot find configuration file "ZORVAN.CFG"! '
expect_eq "files made without ZORVAN.CFG" "" "$(ls "$C/empty")"
