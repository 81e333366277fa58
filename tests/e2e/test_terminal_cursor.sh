#!/usr/bin/env bash
# The field cursor in a real terminal: it stands after the text, and Ins switches it between
# an underline (overwrite) and a block (insert) where the terminal sets cursor styles.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'

e2e_start ZORVAN_NOMOUSE=1 -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
OUT="$E2E_ROOT/out.bin"
tmx pipe-pane -t zv -o "cat >>'$OUT'"
e2e_keys h
e2e_wait_text "Path and Name of Text Editor ==> Q.EXE"
# "Q.EXE" fills columns 41-45 of row 11; the cursor follows it.
_cursor_at() { [ "$(e2e_pane '#{cursor_x},#{cursor_y}')" = "$1" ]; }
e2e_until "the cursor after Q.EXE" _cursor_at 45,10
_sent() { grep -q -a -F -- "$1" "$OUT" 2>/dev/null; }
e2e_keys IC
e2e_until "a block cursor in insert mode" _sent $'\e[2 q'
: >"$OUT"
e2e_keys IC
e2e_until "the underline back in overwrite mode" _sent $'\e[4 q'
