#!/usr/bin/env bash
# Signals to an idle zorvan: INT and QUIT end it as TERM does (terminal given back, exit code
# 1, no core); TSTP from a job-control shell gives the shell its terminal back (normal screen,
# no mouse reports, echo and line editing) before zorvan stops, and fg brings the menu back;
# a second stop does the same.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'
ulimit -c unlimited 2>/dev/null || true

zorvan_pid() { pgrep -x -P "$1" zorvan; }

for sig in INT QUIT; do
  e2e_start -- "$ZORVAN"
  e2e_wait_text "[H] Configure Zorvan"
  pid="$(zorvan_pid "$(e2e_pane '#{pane_pid}')")" || fail "zorvan is not running"
  kill "-$sig" "$pid"
  expect_eq "exit code after SIG$sig" 1 "$(e2e_wait_exit)"
  expect_usable_terminal
  [ -z "$(find "$WORK" -maxdepth 1 -name 'core*')" ] || fail "SIG$sig left a core file"
done

# An interactive bash with job control runs zorvan as a job of its own.
e2e_start -- bash --norc --noprofile -i
e2e_wait_text '$'
e2e_text "$ZORVAN"
e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"
shell_pid="$(pgrep -x -P "$(e2e_pane '#{pane_pid}')" bash)" || fail "no interactive bash"
pid="$(zorvan_pid "$shell_pid")" || fail "zorvan is not running"
kill -TSTP "$pid"
e2e_wait_text "Stopped"
expect_eq "process state while stopped" T "$(ps -o stat= -p "$pid" | cut -c1)"
expect_usable_terminal
e2e_text "fg"
e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"
expect_eq "mouse reporting back in the menu" 1 "$(e2e_pane '#{mouse_any_flag}')"
expect_eq "alternate screen back" 1 "$(e2e_pane '#{alternate_on}')"
expect_eq "top left cell after fg" "┌" "$(e2e_cells 1 1 1)"
# A second stop gives the shell its terminal back just as the first did.
kill -TSTP "$pid"
e2e_until "zorvan to stop again" bash -c "[ \"\$(ps -o stat= -p $pid | cut -c1)\" = T ]"
expect_usable_terminal
e2e_text "fg"
e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"
expect_eq "alternate screen back after the second fg" 1 "$(e2e_pane '#{alternate_on}')"
e2e_keys Escape
e2e_until "zorvan to end" bash -c "! kill -0 $pid 2>/dev/null"
expect_usable_terminal
