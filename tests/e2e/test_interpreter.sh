#!/usr/bin/env bash
# With COMSPEC set, the interpreter gets each command's whole parameter string as one
# argument, exactly as the DOS shell wrote it, and no argument for the interactive shell.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_standin cmd
e2e_config N Q.EXE 1 'C:\BBS'
e2e_start 'COMSPEC=C:\BIN\CMD' -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"

# tail_after KEY: the parameter string the interpreter got for KEY.
tail_after() {
  local before
  before="$(e2e_calls cmd)"
  e2e_keys "$1"
  e2e_wait_calls cmd $((before + 1))
  e2e_wait_text "[H] Configure Zorvan"
  cat "$LOG/cmd.args"
}
expect_eq "T" "/C ZORPIK.EXE Send.lst" "$(tail_after T)"
expect_eq "C" " /C HSCONFIG.EXE" "$(tail_after C)"
editor_tail="$(tail_after E)"
[[ "$editor_tail" =~ ^/C\ C:\\BIN\\Q(\.EXE)?\ Send\.lst$ ]] ||
  fail "E: expected [/C C:\\BIN\\Q.EXE Send.lst], got [$editor_tail]"
expect_eq "F2" "" "$(tail_after F2)"
expect_eq "interactive shell arguments" 1 "$(wc -l <"$LOG/cmd.args")"

e2e_keys F4
e2e_wait_calls cmd 5
expect_eq "F4" "/C HSLINK.EXE @Send.lst" "$(cat "$LOG/cmd.args")"
expect_eq "exit code after the transfer" 0 "$(e2e_wait_exit)"
