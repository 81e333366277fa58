#!/usr/bin/env bash
# Resizing: under 80 x 25 a notice saying how to get 25 rows stands in for the menu and keys
# are dropped; growing back repaints the menu at the top left, also on a larger terminal;
# SIGTERM then gives the terminal back.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'

e2e_start ZORVAN_NOMOUSE=1 -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
tmx resize-window -t zv -x 70 -y 20
e2e_wait_text "needs a terminal of at least 80 x 25 (now 70 x 20)"
# A window one row short, as most open, is told how to get the 25th row.
tmx resize-window -t zv -x 80 -y 24
e2e_wait_text "needs a terminal of at least 80 x 25 (now 80 x 24)"
e2e_wait_text "To get 25 rows: make the window larger"
e2e_wait_text "(tmux set status off)"
e2e_wait_text "xterm -geometry 80x25."
# H would open the configuration dialog.
e2e_keys h
# On a narrow terminal the notice wraps rather than losing its end.
tmx resize-window -t zv -x 30 -y 6
e2e_wait_text "least 80 x 25 (now 30 x 6)."
tmx resize-window -t zv -x 100 -y 30
e2e_wait_text "[H] Configure Zorvan"
e2e_wait_gone "needs a terminal"
expect_eq "top left cell" "┌" "$(e2e_cells 1 1 1)"
expect_eq "bottom right cell of the menu" "┘" "$(e2e_cells 80 25 1)"
[ -z "$(tmx capture-pane -p -t zv | sed -n '26,30p' | tr -d ' ')" ] || fail "rows below the menu are not blank"
_dialog_open() { _screen_has "Configuring Zorvan"; }
if _dialog_open; then fail "a key typed under the size notice opened the dialog"; fi

pid="$(pgrep -x -P "$(e2e_pane '#{pane_pid}')" zorvan)" || fail "zorvan is not running"
kill -TERM "$pid"
e2e_wait_exit >/dev/null
expect_usable_terminal
