#!/usr/bin/env bash
# The built tagger run as an ordinary user (nobody), where folder and file permissions bite:
# a read-only subdirectory is not listed, one that cannot be entered or read is a failed
# directory change (Enter tags it instead), an open one is entered; a send list the user may
# not write is a run-time error that leaves the list as it was; an unreadable ZORVAN.CFG is a
# missing one. Needs root to change users; skipped otherwise (the unit tests cover it then).
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "SKIP: $(basename "$0") needs root and setpriv"
  exit 0
fi
e2e_begin "$@"

# The user must reach the tagger and drive C:.
cp "$ZORPIK" "$E2E_ROOT/zorpik"
chmod 755 "$E2E_ROOT" "$E2E_ROOT/zorpik"
files="$C/files"
mkdir -p "$files/NOEXEC" "$files/NOREAD" "$files/OPEN" "$files/RO"
printf 'a' >"$files/A.ZIP"
printf 'o' >"$files/OPEN/O.ZIP"
e2e_config N Q.EXE 1 'C:\FILES'
list="$WORK/Send.Lst"
chown -R nobody "$C"
chmod 755 "$C"
chmod 644 "$files/NOEXEC" # may be read, not entered
chmod 311 "$files/NOREAD" # may be entered, not read
chmod 555 "$files/RO"     # read-only: not listed
tag="√"

run_as_nobody() {
  e2e_start -- setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$E2E_ROOT/zorpik"
}

run_as_nobody
e2e_wait_text "Zorvan v1.02ß - Directory Lister"
row=6
for name in .. A.ZIP NOEXEC NOREAD OPEN; do
  expect_eq "name in row $row" "$name" "$(e2e_cells 13 "$row" "${#name}")"
  row=$((row + 1))
done
expect_eq "the row after OPEN (RO is not listed)" "" "$(e2e_cells 13 11 13 | tr -d ' ')"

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
expect_file_eq "send list written by nobody" "$list" $'C:\\FILES\\OPEN\\O.ZIP\r\n'

# A send list the user may not write: run-time error 5, the list untouched.
chmod 444 "$list"
run_as_nobody
expect_eq "exit code with a read-only send list" 5 "$(e2e_wait_exit)"
e2e_wait_text "Runtime error: 005"
expect_file_eq "read-only send list afterwards" "$list" $'C:\\FILES\\OPEN\\O.ZIP\r\n'

# ZORVAN.CFG the user may not read counts as missing.
chmod 644 "$list"
chmod 000 "$WORK/ZORVAN.CFG"
run_as_nobody
expect_eq "exit code with an unreadable ZORVAN.CFG" 0 "$(e2e_wait_exit)"
e2e_wait_text ' Cannot find configuration file "ZORVAN.CFG"! '
