#!/usr/bin/env bash
# Under a file-size limit (prlimit --fsize) that the send list would pass, neither program is
# killed: Add says it cannot write, the tagger ends with "Runtime error: 101", and the list
# keeps exactly its old lines; the shell goes on and ends normally.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

mkdir -p "$C/up"
printf 'zip' >"$C/up/GAME.ZIP"
e2e_config N Q.EXE 1 'C:\UP'
e2e_real_tagger
old=$'C:\\OLD\\X.ZIP\r\n'
printf '%s' "$old" >"$WORK/Send.lst"
e2e_start -- prlimit --fsize=20 -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys a
e2e_wait_text "Enter Path and File to Add"
e2e_text 'c:\up\game.zip'
e2e_keys Enter
e2e_wait_text "Cannot write to C:\\BBS\\SEND.LST!"
expect_file_eq "send list after Add" "$WORK/Send.lst" "$old"
e2e_keys x
e2e_wait_text "[H] Configure Zorvan"

# The tagger's own output stays readable under the menu it hands back to: hold it there.
rm -f "$BIN/zorpik"
printf '#!/bin/sh\n"%s" "$@"\necho "tagger exit $?"; IFS= read -r _\n' "$ZORPIK" >"$BIN/zorpik"
chmod +x "$BIN/zorpik"
e2e_keys T
e2e_wait_text "Zorvan v1.02ß - Directory Lister"
e2e_keys M-t F10
e2e_wait_text "Runtime error: 101"
e2e_wait_text "tagger exit 101"
expect_file_eq "send list after the tagger" "$WORK/Send.lst" "$old"
e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
expect_usable_terminal
