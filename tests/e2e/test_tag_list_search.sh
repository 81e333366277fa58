#!/usr/bin/env bash
# Type to jump in the built tagger: typed letters lead the highlight to the first name that
# starts with them, whatever their case, on a page moved by whole columns; a start nothing
# matches rings the bell and leaves the highlight; Space then tags as always.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

files="$C/files"
mkdir -p "$files"
(cd "$files" && for i in $(seq -w 0 199); do : >"F$i"; done && : >ZIPPER.ZIP && : >ZOO.ZOO)
e2e_config N Q.EXE 1 'C:\FILES'
list="$WORK/Send.Lst"
e2e_start -- "$ZORPIK"
e2e_wait_text "Zorvan v1.02ß - Directory Lister"
e2e_wait_cells 13 6 ".."

# Entry 202 of 203: the page moves on by columns of 12 until it shows it, in its last column.
e2e_text "zip"
e2e_wait_cells 58 15 "ZIPPER.ZIP"
e2e_wait_attr 58 15 15/4
expect_eq "first entry of the page (entry 157)" "F155" "$(e2e_cells 13 6 4)"
bells="$(e2e_bells)"
e2e_text "q"
_rang() { [ "$(e2e_bells)" -gt "$bells" ]; }
e2e_until "the bell for a start nothing matches" _rang
expect_eq "the highlight after a start nothing matches" 15/4 "$(e2e_attr 58 15)"
e2e_keys Space F10
expect_eq "exit code after F10" 0 "$(e2e_wait_exit)"
expect_file_eq "send list" "$list" $'C:\\FILES\\ZIPPER.ZIP\r\n'
