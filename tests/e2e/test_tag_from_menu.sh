#!/usr/bin/env bash
# T in the menu runs the built tagger on the shell's send list and the menu comes back; the
# tagged file is then in the list that F4 hands to HS/Link.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

mkdir -p "$C/up"
printf 'zip' >"$C/up/GAME.ZIP"
e2e_config N Q.EXE 1 'C:\UP'
e2e_real_tagger
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys T
e2e_wait_text "Zorvan v1.02ß - Directory Lister"
# Slot 1 is "..", slot 2 GAME.ZIP.
e2e_keys Down Space
e2e_wait_cells 11 7 "√"
e2e_keys F10
e2e_wait_text "[H] Configure Zorvan"
expect_file_eq "send list" "$WORK/Send.lst" $'C:\\UP\\GAME.ZIP\r\n'
e2e_keys F4
e2e_wait_calls hslink 1
expect_eq "transfer arguments" "@Send.lst" "$(cat "$LOG/hslink.args")"
expect_eq "exit code" 0 "$(e2e_wait_exit)"
