#!/usr/bin/env bash
# A tagger, configurator or editor that fails leaves what it wrote readable: one line under
# it names the program and its exit status, and the menu comes back only after a key (which
# starts nothing). A child that ends with 0 brings the menu back at once.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'

# failing NAME STATUS TEXT: the stand-in NAME prints TEXT and ends with STATUS.
failing() {
  e2e_standin "$1"
  printf 'echo %q\nexit %s\n' "$3" "$2" >>"$BIN/$1"
  sed -i '/^exit 0$/d' "$BIN/$1"
}
failing zorpik 5 'not written: C:\UP\A.ZIP'
failing q 2 'the editor gave up'

e2e_start ZORVAN_NOMOUSE=1 -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys t
e2e_wait_text "ZORPIK.EXE ended with exit status 5. Press any key to continue..."
e2e_wait_text 'not written: C:\UP\A.ZIP'
row="$(e2e_screen | grep -n 'ended with exit status' | cut -d: -f1)"
above="$(e2e_screen | grep -n 'not written' | cut -d: -f1)"
[ "$row" -gt "$above" ] || fail "the notice is not under what the tagger wrote"
expect_eq "menu while the notice shows" "" "$(e2e_screen | grep -F '[H] Configure Zorvan')"
# The key that ends the wait is used up: t would start the tagger again.
e2e_keys t
e2e_wait_text "[H] Configure Zorvan"
expect_eq "tagger calls" 1 "$(e2e_calls zorpik)"

e2e_keys e
e2e_wait_text "Q ended with exit status 2. Press any key to continue..."
e2e_wait_text "the editor gave up"
e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"

# HSCONFIG.EXE ends with 0: straight back to the menu.
e2e_keys c
e2e_wait_calls hsconfig 1
e2e_wait_text "[H] Configure Zorvan"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
expect_usable_terminal
