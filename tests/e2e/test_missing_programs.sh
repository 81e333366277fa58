#!/usr/bin/env bash
# The start-up check for the outside programs: one screen per missing program, each waiting
# for a key, then the program ends with exit code 0; with UseFossil the FOSSIL build is
# searched for and named instead of HSLINK.EXE.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# Waits for the screen about PROGRAM and checks its lines.
expect_missing_screen() {
  e2e_wait_text "Cannot find: $1!"
  expect_eq "missing-program line" "Cannot find: $1!" "$(e2e_cells 30 12 $((14 + ${#1})))"
  expect_eq "row 13" "This must be placed in  your" "$(e2e_cells 30 13 28)"
  expect_eq "row 14" "path or current subdirectory." "$(e2e_cells 30 14 29)"
  expect_eq "row 15" "Consult your documentation." "$(e2e_cells 30 15 27)"
  expect_eq "row 17" "press any key to continue..." "$(e2e_cells 30 17 28)"
  expect_eq "row 5" " HSLINK.EXE  : Needed for file Transfers.            Distribution: HSLINK. " \
    "$(e2e_cells 3 5 75)"
  expect_eq "row 7" " ZORPIK.EXE  : Needed for tagging files with ZORVAN. Distribution: ZORVAN. " \
    "$(e2e_cells 3 7 75)"
  expect_eq "colour of the message" 15/4 "$(e2e_attr 30 13)"
  expect_eq "colour of the program lines" 14/0 "$(e2e_attr 4 6)"
}

# HSCONFIG.EXE and ZORPIK.EXE missing: two screens in that order, then the end.
e2e_config N Q.EXE 1 'C:\BBS'
rm "$BIN/hsconfig" "$BIN/zorpik"
e2e_start -- "$ZORVAN"
expect_missing_screen HSCONFIG.EXE
expect_eq "FOSSIL line without UseFossil" "$(printf '%75s' '')" "$(e2e_cells 3 4 75)"
e2e_keys Space
e2e_wait_gone "Cannot find: HSCONFIG.EXE!"
expect_missing_screen ZORPIK.EXE
e2e_keys Space
expect_eq "exit code after the missing-program screens" 0 "$(e2e_wait_exit)"
expect_usable_terminal

# UseFossil with FHSLINK.EXE missing: its line and its name are shown.
e2e_standin hsconfig
e2e_standin zorpik
rm "$BIN/fhslink"
e2e_config Y Q.EXE 1 'C:\BBS'
e2e_start -- "$ZORVAN"
expect_missing_screen FHSLINK.EXE
expect_eq "FOSSIL line" " FHSLINK.EXE : Needed for file Transfers.            Distribution: HSLINK. " \
  "$(e2e_cells 3 4 75)"
e2e_keys Space
expect_eq "exit code after the FHSLINK.EXE screen" 0 "$(e2e_wait_exit)"

# UseFossil with only HSLINK.EXE missing: HSLINK.EXE is not looked for, the menu comes up.
e2e_standin fhslink
rm "$BIN/hslink"
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
