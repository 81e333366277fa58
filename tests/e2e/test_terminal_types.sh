#!/usr/bin/env bash
# Terminal types and locales: a terminal that cannot place the cursor is refused with a
# message; vt100 gets the monochrome look (no colours, bright text in bold); the C locale
# gets ASCII frames and never a byte above 127; each leaves the terminal usable.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'

e2e_start TERM=dumb -- "$ZORVAN"
expect_eq "exit code on a dumb terminal" 1 "$(e2e_wait_exit)"
e2e_wait_text 'Cannot use the terminal type "dumb"'
expect_usable_terminal

e2e_start TERM=vt100 -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_wait_cells 33 1 " Zorvan v1.02ß "
coloured="$(tmx capture-pane -e -p -t zv | grep -c $'\e\\[[0-9;]*\\(3[0-7]\\|4[0-7]\\|9[0-7]\\)[;m]')"
expect_eq "rows with colour sequences on vt100" 0 "$coloured"
tmx capture-pane -e -p -t zv | grep -q $'\e\\[1m' || fail "no bold text on vt100"
e2e_keys Escape
expect_eq "exit code after ESC on vt100" 0 "$(e2e_wait_exit)"
expect_usable_terminal

e2e_start LANG=C -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_wait_cells 1 1 "+-----"
e2e_wait_cells 7 5 "| [T] Tag files for Uploading"
high="$(e2e_screen | LC_ALL=C grep -c '[^ -~]')"
expect_eq "rows with bytes outside printable ASCII in the C locale" 0 "$high"
e2e_keys Escape
expect_eq "exit code after ESC in the C locale" 0 "$(e2e_wait_exit)"
expect_usable_terminal
