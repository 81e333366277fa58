#!/usr/bin/env bash
# An editor named as a Linux program (here Debian's nano) opens the very files O and E name by
# their DOS paths, not new files named after those paths.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v nano >/dev/null || fail "nano is not installed"
# Only C: is mapped (to the test folder), so nano is put in C:\BIN, the start of the PATH.
ln -s "$(command -v nano)" "$BIN/nano"
e2e_config N NANO 1 'C:\BBS'
mkdir -p "$C/up"
echo demo >"$C/up/Game.zip"
printf 'C:\\UP\\GAME.ZIP\r\n' >"$WORK/Send.lst"

e2e_start ZORVAN_NOMOUSE=1 -- "$ZORVAN"
e2e_wait_text "[O] RBBS style DOZ Descriptions"
e2e_keys o
# The DOZ file O wrote, opened in nano: its first entry line.
e2e_wait_text "GNU nano"
e2e_wait_text "{FI GAME.ZIP"
e2e_keys C-x
e2e_wait_text "[E] Edit File List"
e2e_keys e
e2e_wait_text "GNU nano"
# The send list, with the DOZ file's name put before the entries.
e2e_wait_text 'C:\UP\GAME.ZIP'
e2e_keys C-x
e2e_wait_text "[E] Edit File List"
e2e_keys Escape
e2e_wait_exit 0
stray="$(find "$C" -name 'C:*' | head -n 1)"
[ -z "$stray" ] || fail "the editor made a file named after a DOS path: $stray"
