#!/usr/bin/env bash
# After zorvan ends, the shell's normal screen is as it was before zorvan started, plus what
# the children wrote there: the next prompt comes under the lines printed before, also after
# the real tagger (a curses program of its own) has run, and under the notice of its failure.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
mkdir -p "$C/up"
e2e_config N Q.EXE 1 'C:\UP'
e2e_real_tagger

# Each way: what is done in the menu before ESC ends zorvan.
tagger() {
  e2e_keys t
  e2e_wait_text "Directory Lister"
  e2e_keys Escape
  e2e_wait_gone "Directory Lister"
  e2e_wait_text "[H] Configure Zorvan"
}
shell() {
  e2e_keys F2
  e2e_wait_text "Type EXIT to return to Zorvan"
  e2e_text "echo from-the-shell; exit"
  e2e_keys Enter
  e2e_wait_text "[H] Configure Zorvan"
}
for way in : tagger shell; do
  # shellcheck disable=SC2016 # expanded by the inner shell
  e2e_start -- bash -c 'echo line1; echo line2; "$0"' "$ZORVAN"
  e2e_wait_text "[H] Configure Zorvan"
  "$way"
  e2e_keys Escape
  expect_eq "exit code after $way" 0 "$(e2e_wait_exit)"
  e2e_wait_text '$'
  expect_eq "row 1 after $way" "line1" "$(e2e_row 1 | sed 's/ *$//')"
  expect_eq "row 2 after $way" "line2" "$(e2e_row 2 | sed 's/ *$//')"
  expect_eq "prompt row after $way (0-based)" 2 "$(e2e_pane "#{cursor_y}")"
done

# The real tagger failing (its send list is a folder) leaves the alternate screen and writes
# its error on the normal one; the notice under it stays there too, with the prompt below.
rm -f "$WORK/Send.lst" && mkdir "$WORK/Send.lst"
# shellcheck disable=SC2016 # expanded by the inner shell
e2e_start -- bash -c 'echo line1; echo line2; "$0"' "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys t
e2e_wait_text "ZORPIK.EXE ended with exit status 5. Press any key to continue..."
e2e_keys x
e2e_wait_text "[H] Configure Zorvan"
e2e_keys Escape
expect_eq "exit code after the failing tagger" 0 "$(e2e_wait_exit)"
e2e_wait_text '$'
expect_eq "row 1 after the failing tagger" "line1" "$(e2e_row 1 | sed 's/ *$//')"
notice="$(e2e_screen | grep -n 'ZORPIK.EXE ended with exit status 5' | cut -d: -f1)"
[ -n "$notice" ] || fail "the notice is gone from the normal screen"
e2e_screen | sed -n "1,${notice}p" | grep -q "Runtime error: 005" || fail "the tagger's error is not above the notice"
expect_eq "prompt row after the failing tagger (0-based)" "$notice" "$(e2e_pane "#{cursor_y}")"
expect_usable_terminal
