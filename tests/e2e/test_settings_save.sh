#!/usr/bin/env bash
# HSCONFIG.EXE saves HSLINK.CFG through a copy of its own: a HSLINK.$$$ left from before is
# neither used nor touched, and a save that cannot be made names the file it could not write
# and keeps the old settings.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
HSCONFIG="$(dirname "$ZORVAN")/dos/HSCONFIG.EXE"

# Takes every value as it stands and answers Y to the save.
accept_all() {
  e2e_wait_text "Settings of HSLINK.EXE and FHSLINK.EXE, kept in HSLINK.CFG"
  for prompt in "Speed in bits per second" "Seconds to wait for the receiver" \
    "Wait for a key after the transfer?" "Go on with a file the receiver holds in part?" \
    "Save these settings?"; do
    e2e_keys Enter
    e2e_wait_text "$prompt"
  done
  e2e_keys y
}

printf 'speed = 9600\r\n' >"$WORK/HSLINK.CFG"
printf 'mine' >"$WORK/HSLINK.\$\$\$"
e2e_start -- "$HSCONFIG"
accept_all
expect_eq "exit code of a save" 0 "$(e2e_wait_exit)"
grep -q $'^speed = 9600\r$' "$WORK/HSLINK.CFG" || fail "HSLINK.CFG not saved: $(cat -A "$WORK/HSLINK.CFG")"
expect_file_eq "the old HSLINK.\$\$\$" "$WORK/HSLINK.\$\$\$" "mine"
expect_eq "files in C:\\BBS" "HSLINK.\$\$\$ HSLINK.CFG" "$(cd "$WORK" && echo *)"

rm "$WORK/HSLINK.CFG"
mkdir "$WORK/HSLINK.CFG"
e2e_start -- "$HSCONFIG"
accept_all
e2e_wait_text "Cannot write C:\\BBS\\HSLINK.CFG (error 5)"
e2e_wait_text "The old settings are kept."
e2e_keys x
expect_eq "exit code of a failed save" 1 "$(e2e_wait_exit)"
expect_eq "files in C:\\BBS" "HSLINK.\$\$\$ HSLINK.CFG" "$(cd "$WORK" && echo *)"
expect_usable_terminal
