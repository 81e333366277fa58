#!/usr/bin/env bash
# The transfer: F4, PgUp and PgDn hand HS/Link "@" and the send list's name, its title bar is
# up while it runs, and afterwards the shell beeps and ends with exit code 0. With UseFossil
# FHSLINK.EXE runs; a full-path list name reaches both the tagger and the transfer.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

title="  Zorvan v1.02ß: HS/Link  "

# run_transfer KEY PROGRAM ARGS: starts zorvan with ARGS, presses KEY, checks what PROGRAM got.
run_transfer() {
  local key="$1" program="$2" want_args="$3"
  shift 3
  rm -f "$LOG"/*
  touch "$LOG/$program.hold"
  e2e_start -- "$ZORVAN" "$@"
  e2e_wait_text "[H] Configure Zorvan"
  e2e_keys "$key"
  e2e_wait_calls "$program" 1
  e2e_wait_text "$program stand-in waits for a key"
  expect_eq "$key: $program arguments" "$want_args" "$(cat "$LOG/$program.args")"
  expect_eq "$key: title bar" "$title" "$(e2e_cells $((40 - ${#title} / 2)) 1 ${#title})"
  expect_eq "$key: title bar frame" "╒" "$(e2e_cells 1 1 1)"
  expect_eq "$key: title bar frame" "╘" "$(e2e_cells 1 2 1)"
  expect_eq "$key: title colours" 15/4 "$(e2e_attr 40 1)"
  local bells
  bells="$(e2e_bells)"
  e2e_keys x
  expect_eq "$key: exit code after the transfer" 0 "$(e2e_wait_exit)"
  _rang() { [ "$(e2e_bells)" -gt "$bells" ]; }
  e2e_until "$key: the beep after the transfer" _rang
  expect_usable_terminal
}

e2e_config N Q.EXE 1 'C:\BBS'
for key in F4 PPage NPage; do
  run_transfer "$key" hslink "@Send.lst"
  expect_eq "$key: FHSLINK.EXE calls" 0 "$(e2e_calls fhslink)"
done

e2e_config Y Q.EXE 1 'C:\BBS'
run_transfer F4 fhslink "@Send.lst"
expect_eq "UseFossil: HSLINK.EXE calls" 0 "$(e2e_calls hslink)"

# A list given by its full path: the tagger gets it after "/C ZORPIK.EXE ", the transfer after
# the "@".
e2e_config N Q.EXE 1 'C:\BBS'
rm -f "$LOG"/*
e2e_start -- "$ZORVAN" 'C:\LISTS\OUT.LST'
e2e_wait_text "[H] Configure Zorvan"
e2e_keys t
e2e_wait_calls zorpik 1
expect_eq "tagger arguments" 'C:\LISTS\OUT.LST' "$(cat "$LOG/zorpik.args")"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys F4
e2e_wait_calls hslink 1
expect_eq "transfer arguments" '@C:\LISTS\OUT.LST' "$(cat "$LOG/hslink.args")"
expect_eq "exit code" 0 "$(e2e_wait_exit)"
