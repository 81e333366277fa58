#!/usr/bin/env bash
# The terminal going away: keys typed before a hang-up are not acted on (zorvan ends at once
# instead of running 20 queued Kill commands with no screen); a hang-up or TERM while a child
# runs is passed on to the child, and both end within a few seconds, the terminal given back.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'

# gone_within SECONDS PID...: all the processes end within the time (a process that has
# ended but is not yet reaped counts as gone).
_running() { local s; s="$(ps -o stat= -p "$1")" && [ "${s:0:1}" != Z ]; }
gone_within() {
  local limit="$1" p
  local deadline=$((SECONDS + limit))
  shift
  for p in "$@"; do
    while _running "$p"; do
      [ "$SECONDS" -lt "$deadline" ] || fail "process $p still runs $limit s later: $(ps -o args= -p "$p")"
      sleep 0.05
    done
  done
}

printf 'C:\\BBS\\ZORVAN.CFG\r\n' >"$WORK/Send.lst"
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
pid="$(pgrep -x -P "$(e2e_pane '#{pane_pid}')" zorvan)" || fail "zorvan is not running"
e2e_text "kkkkkkkkkkkkkkkkkkkk"
tmx kill-session -t zv
gone_within 3 "$pid"

touch "$LOG/hsconfig.hold"
for how in TERM hang-up; do
  e2e_start -- "$ZORVAN"
  e2e_wait_text "[H] Configure Zorvan"
  pid="$(pgrep -x -P "$(e2e_pane '#{pane_pid}')" zorvan)" || fail "zorvan is not running"
  e2e_keys c
  e2e_wait_text "hsconfig stand-in waits for a key"
  child="$(pgrep -P "$pid")" || fail "the hsconfig stand-in is not running"
  if [ "$how" = TERM ]; then
    kill -TERM "$pid"
    gone_within 5 "$pid" "$child"
    expect_eq "exit code after TERM with a child" 1 "$(e2e_wait_exit)"
    expect_usable_terminal
  else
    tmx kill-session -t zv
    gone_within 5 "$pid" "$child"
  fi
done
