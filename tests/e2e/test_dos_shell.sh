#!/usr/bin/env bash
# F2: the interactive shell runs under "Type EXIT to return to Zorvan", and `exit` brings back
# the menu exactly as it was; afterwards the menu still answers keys and clicks.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_config N Q.EXE 1 'C:\BBS'
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
_clock_up() { [[ "$(e2e_cells 55 3 15)" == *:*:* ]]; }
e2e_until "the clock at (55,3)" _clock_up
before="$(e2e_screen)"

e2e_keys F2
e2e_wait_text "Type EXIT to return to Zorvan"
expect_eq "first row in the shell" "Type EXIT to return to Zorvan" "$(e2e_cells 1 1 29)"
expect_eq "mouse reporting in the shell" 0 "$(e2e_pane '#{mouse_any_flag}')"
e2e_text 'echo "inside-$((20+1))"'
e2e_keys Enter
e2e_wait_text "inside-21"
e2e_text exit
e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"

after="$(e2e_screen)"
expect_menu_rows "menu after the shell" "$before" "$after"
expect_eq "colour of \"F2  = Shell\"" 14/0 "$(e2e_attr 56 8)"
expect_eq "mouse reporting back in the menu" 1 "$(e2e_pane '#{mouse_any_flag}')"

# The menu still works: the hot key T and the click on (10,5) start the tagger.
e2e_keys T
e2e_wait_calls zorpik 1
e2e_wait_text "[H] Configure Zorvan"
e2e_click 10 5
e2e_wait_calls zorpik 2
e2e_wait_text "[H] Configure Zorvan"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
