#!/usr/bin/env bash
# Hand-over to a child and back: the child gets a terminal in its normal modes (echo, line
# editing, no mouse reports); whatever modes it leaves behind (application keypad, insert
# mode, colours, a scroll region) do not reach the menu drawn afterwards.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'

e2e_start SHELL=/bin/sh -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys F2
e2e_wait_text "Type EXIT to return to Zorvan"
expect_eq "mouse reporting in the child" 0 "$(e2e_pane '#{mouse_any_flag}')"
e2e_text 'echo "modes=$(stty -a | tr " " "\n" | grep -cx -e echo -e icanon)"'
e2e_keys Enter
e2e_wait_text "modes=2"
e2e_text "printf '\\033[?1h\\033=\\033[4h\\033[1;33;42m\\033[3;10r'; exit"
e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"

while read -r flag what; do
  expect_eq "$what after the child" 0 "$(e2e_pane "#{$flag}")"
done <<'FLAGS'
keypad_flag application-keypad
keypad_cursor_flag application-cursor-keys
insert_flag insert-mode
FLAGS
expect_eq "mouse reporting back in the menu" 1 "$(e2e_pane '#{mouse_any_flag}')"
while read -r col row want; do
  expect_eq "colour at ($col,$row) after the child" "$want" "$(e2e_attr "$col" "$row")"
done <<'CELLS'
34 1 15/4
2 2 15/1
56 6 14/0
CELLS
expect_eq "bottom row after the child" "└──────" "$(e2e_cells 1 25 7)"

e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
expect_usable_terminal
