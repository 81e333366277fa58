#!/usr/bin/env bash
# The built tagger run as an ordinary user (nobody when the tests run as root, else the user
# running them), where folder and file permissions bite: a subdirectory the user may not write
# is listed and entered, and F10 there never writes ".."; one that cannot be entered or read is
# a failed directory change (Enter tags it instead); a start folder that cannot be read still
# lists ".."; a tagged name that cannot be a line of the list is reported on the normal screen;
# a send list the user may not write is a run-time error that leaves the list as it was; an
# unreadable ZORVAN.CFG is a missing one.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# As root the tagger runs as nobody, who is given the files it must own.
as_user=()
give() { :; }
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  give() { chown -R nobody "$@"; }
fi

# The user must reach the tagger and drive C:.
cp "$ZORPIK" "$E2E_ROOT/zorpik"
chmod 755 "$E2E_ROOT" "$E2E_ROOT/zorpik"
files="$C/files"
mkdir -p "$files/NOEXEC" "$files/NOREAD" "$files/OPEN" "$files/RO/SUB"
printf 'a' >"$files/A.ZIP"
printf 'o' >"$files/OPEN/O.ZIP"
printf 's' >"$files/RO/SUB/S.ZIP"
printf 'd' >"$files/RO/SUB/dot."
e2e_config N Q.EXE 1 'C:\FILES'
list="$WORK/Send.Lst"
give "$C"
chmod 755 "$C"
chmod 644 "$files/NOEXEC" # may be read, not entered
chmod 311 "$files/NOREAD" # may be entered, not read
chmod 555 "$files/RO"     # may not be written: listed all the same
tag="√"

run_as_user() { e2e_start -- "${as_user[@]}" "$E2E_ROOT/zorpik"; }

run_as_user
e2e_wait_text "Zorvan v1.02ß - Directory Lister"
row=6
for name in .. A.ZIP NOEXEC NOREAD OPEN RO; do
  expect_eq "name in row $row" "$name" "$(e2e_cells 13 "$row" "${#name}")"
  row=$((row + 1))
done

# Enter on NOEXEC and on NOREAD changes nothing but tags them; Enter on OPEN goes in.
e2e_keys Down Down Enter
e2e_wait_cells 11 8 "$tag"
e2e_keys Enter
e2e_wait_cells 11 9 "$tag"
expect_eq "title after the failed changes" "Zorvan v1.02ß - Directory Lister" \
  "$(e2e_row 5 | grep -o 'Zorvan v1.02ß - Directory Lister')"
e2e_keys Enter
e2e_wait_text 'C:\FILES\OPEN\*.*'
e2e_keys Down Space F10
expect_eq "exit code after F10" 0 "$(e2e_wait_exit)"
expect_file_eq "send list written by the user" "$list" $'C:\\FILES\\OPEN\\O.ZIP\r\n'

# Into RO and its SUB: Alt-T and F10 write the file alone, never "..", and the name that
# cannot be a line of the list is reported after the end.
run_as_user
e2e_wait_text "Zorvan v1.02ß - Directory Lister"
e2e_keys Down Down Down Down Down Enter
e2e_wait_text 'C:\FILES\RO\*.*'
e2e_keys Down Enter
e2e_wait_text 'C:\FILES\RO\SUB\*.*'
e2e_keys M-t F10
expect_eq "exit code after F10 in SUB" 0 "$(e2e_wait_exit)"
expect_file_eq "send list after F10 in SUB" "$list" $'C:\\FILES\\OPEN\\O.ZIP\r\nC:\\FILES\\RO\\SUB\\S.ZIP\r\n'
e2e_wait_text 'not written: name ends in a dot: "C:\FILES\RO\SUB\DOT."'

# A start folder that can be entered but not read: ".." leads out of it.
e2e_config N Q.EXE 1 'C:\FILES\NOREAD'
give "$WORK/ZORVAN.CFG"
run_as_user
e2e_wait_text "Zorvan v1.02ß - Directory Lister"
expect_eq "the entry of an unreadable start folder" ".." "$(e2e_cells 13 6 2)"
expect_eq "no placeholder below it" "" "$(e2e_cells 13 7 8 | tr -d ' ')"
e2e_keys Enter
e2e_wait_text 'C:\FILES\*.*'
e2e_keys Escape
expect_eq "exit code after ESC" 0 "$(e2e_wait_exit)"
e2e_config N Q.EXE 1 'C:\FILES'
give "$WORK/ZORVAN.CFG"
printf 'C:\FILES\OPEN\O.ZIP\r\n' >"$list"

# A send list the user may not write: run-time error 5, the list untouched.
chmod 444 "$list"
run_as_user
expect_eq "exit code with a read-only send list" 5 "$(e2e_wait_exit)"
e2e_wait_text "Runtime error: 005"
expect_file_eq "read-only send list afterwards" "$list" $'C:\\FILES\\OPEN\\O.ZIP\r\n'

# ZORVAN.CFG the user may not read counts as missing.
chmod 644 "$list"
chmod 000 "$WORK/ZORVAN.CFG"
run_as_user
expect_eq "exit code with an unreadable ZORVAN.CFG" 0 "$(e2e_wait_exit)"
e2e_wait_text ' Cannot find configuration file "ZORVAN.CFG"! '
