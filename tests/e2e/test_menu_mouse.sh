#!/usr/bin/env bash
# The menu under the mouse (SGR reports): the pointer is kept in columns 10-56, a left click on
# (11,5) does nothing, a left click on (10,5) starts the tagger and the menu comes back.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

pointer="◘"  # the pointer shows character 8 in the cell's colours
e2e_config N Q.EXE 1 'C:\BBS'
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
expect_eq "mouse reporting in the menu" 1 "$(e2e_pane '#{mouse_any_flag}')"

# A right button press puts the pointer on the cell, within the column range; no command runs.
while read -r col row want_col what; do
  e2e_mouse_press "$col" "$row" 2
  e2e_mouse_release "$col" "$row" 2
  e2e_until "the pointer at ($want_col,$row) after a press $what" \
    _cells_are "$want_col" "$row" "$pointer"
done <<'CASES'
1 7 10 left-of-the-range
80 9 56 right-of-the-range
30 22 30 inside-the-range
CASES
expect_eq "the left edge of the range, after the pointer left it" "[" "$(e2e_cells 9 7 1)"

# Left clicks beside the range (the margin; right of the hot-key box) run nothing, though the
# pointer stands on the Kill, Exit and HS/Link cells meanwhile.
printf 'C:\\UP\\A.ZIP\r\n' >"$WORK/Send.lst"
e2e_click 3 11
e2e_click 76 6
e2e_click 76 10
# Left click beside the hot cell, then on it: only the second starts the tagger.
e2e_click 11 5
touch "$LOG/zorpik.hold"
e2e_mouse_press 10 5
e2e_wait_calls zorpik 1
e2e_wait_text "Loading file tagger..."
expect_eq "tagger arguments" "Send.lst" "$(cat "$LOG/zorpik.args")"
expect_eq "tagger started in" "$WORK" "$(cat "$LOG/zorpik.cwd")"
e2e_keys x  # the key the stand-in waits for
e2e_wait_text "[H] Configure Zorvan"
e2e_mouse_release 10 5
expect_eq "tagger calls (the click on (11,5) must start nothing)" 1 "$(e2e_calls zorpik)"
expect_eq "transfers started by clicks beside the range" 0 "$(e2e_calls hslink)"
[ -e "$WORK/Send.lst" ] || fail "a click beside the range erased the send list"

# The menu still answers: ESC ends it.
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
expect_usable_terminal
