#!/usr/bin/env bash
# C from the menu runs the real HSCONFIG.EXE: its form shows the settings of HSLINK.CFG, takes
# new ones (a letter in the speed is not taken, a speed out of range is refused; resuming a
# cut-off file can be turned off), saves them as "key = value" lines keeping the user's own
# lines, and the menu comes back.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
BUILD="$(dirname "$ZORVAN")"
e2e_config N Q.EXE 1 'C:\BBS'
printf '# my own note\r\nline = /dev/ttyS1\r\n' >"$WORK/hslink.cfg"

e2e_start "ZORVAN_DRIVES=C=$C;D=$BUILD" -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys c
e2e_wait_text "Settings of HSLINK.EXE and FHSLINK.EXE, kept in HSLINK.CFG"
e2e_wait_text "/dev/ttyS1"
e2e_keys M-d && e2e_text '/dev/ttyUSB0' && e2e_keys Enter
e2e_keys M-d && e2e_text '4x0' && e2e_keys Enter
e2e_wait_text "50 to 4000000, digits only"
e2e_keys M-d && e2e_text '9600' && e2e_keys Enter
e2e_wait_text "Seconds to wait for the receiver"
e2e_keys M-d && e2e_text '20' && e2e_keys Enter
e2e_wait_text "Wait for a key after the transfer?"
e2e_keys n
e2e_wait_text "Go on with a file the receiver holds in part?"
e2e_keys n
e2e_wait_text "Save these settings?"
e2e_keys y
e2e_wait_text "[H] Configure Zorvan"
expect_file_eq "HSLINK.CFG" "$WORK/hslink.cfg" $'# HSLINK.EXE settings, written by HSCONFIG.EXE\r\nline = /dev/ttyUSB0\r\nspeed = 9600\r\nwait = 20\r\npause = no\r\nresume = no\r\n# my own note\r\n'
expect_eq "no temporary file left" "" "$(find "$WORK" -name '*.$$$')"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
