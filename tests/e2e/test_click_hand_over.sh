#!/usr/bin/env bash
# A click that starts a child: the release, and pointer movement, still queued on the terminal
# when the child takes it over must not reach the child as typed text. zorvan is held stopped
# while more than one read's worth of reports piles up, so that the click is read and acted on
# with the rest (a report cut in two among it) still queued.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'

e2e_start SHELL=/bin/bash -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
expect_eq "the shell item under the click" "F2" "$(e2e_cells 56 8 2)"
pid="$(pgrep -x -P "$(e2e_pane '#{pane_pid}')" zorvan)" || fail "zorvan is not running"
move=$'\e[<35;56;8M'
moves() { local i out=""; for ((i = 0; i < $1; i++)); do out+="$move"; done; printf '%s' "$out"; }
kill -STOP "$pid"
tmx send-keys -t zv -l "$(moves 300)"$'\e[<0;56;8M'"$(moves 200)"$'\e[<0;56;8m'
sleep 0.5  # time for tmux to write it all; zorvan reads none of it meanwhile
kill -CONT "$pid"
e2e_wait_text "Type EXIT to return to Zorvan"
e2e_text 'echo "clean-$((20+1))"'
e2e_keys Enter
e2e_wait_text "clean-21"
_screen_lacks "not found" || fail "mouse reports reached the shell as a command"
_screen_lacks "56;8" || fail "mouse reports reached the shell as text"
e2e_text exit
e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
expect_usable_terminal
