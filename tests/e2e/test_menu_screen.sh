#!/usr/bin/env bash
# The main menu in a real terminal: every cell of the menu, its colours, the live clock at
# (55,3), and ESC ending the program with exit code 0 and the terminal usable again.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_config N Q.EXE 1 'C:\BBS'
# Without a mouse there is no pointer drawn over the cells.
e2e_start ZORVAN_NOMOUSE=1 -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"

# Row 3 from column 55 on holds the clock, checked below.
expected=$(
  cat <<'SCREEN'
┌─────────────────────────────── Zorvan v1.02ß ────────────────────────────────┐
│                                                                              │
│     ┌──────   File List Management  ──────┐                                  │
│     │                                     │        ╔ Online Hot/Key ╗        │
│     │ [T] Tag files for Uploading         │        ║                ║        │
│     │                                     │        ║ ESC = Exit     ║        │
│     │ [A] Add file to Tagged file List    │        ║                ║        │
│     │                                     │        ║ F2  = Shell    ║        │
│     │ [E] Edit File List                  │        ║                ║        │
│     │                                     │        ║ F4  = HS/Link  ║        │
│     │ [K] Kill File List                  │        ║                ║        │
│     │                                     │        ╚════════════════╝        │
│     └─────────────────────────────────────┘                                  │
│                                                                              │
│     ┌──── File Description Utilities  ────┐     ┌─── Configuration  ────┐    │
│     │                                     │     │                       │    │
│     │ [F] Description - FILE_ID.DIZ       │     │                       │    │
│     │                                     │     │ [C] Configure HS/Link │    │
│     │ [S] Description - DESC.SDI          │     │                       │    │
│     │                                     │     │ [H] Configure Zorvan  │    │
│     │ [O] RBBS style DOZ Descriptions     │     │                       │    │
│     │                                     │     │                       │    │
│     └─────────────────────────────────────┘     └───────────────────────┘    │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
SCREEN
)
screen="$(e2e_screen)"
expect_menu_rows "menu" "$expected" "$screen"

# TimeText: " 9:05:07 a.m.", "10:05:07 a.m.", " 1:05:00 p.m.", "24:10:00 a.m.", with a blank
# before and after.
clock_re='^ ( ?[1-9]|1[0-2]|24):[0-5][0-9]:[0-5][0-9] [ap]\.m\. $'
clock_text() {
  local c
  c="$(e2e_cells 55 3 15)"
  # "9:05:07 a.m." is one character shorter than the other forms.
  [[ "$c" =~ $clock_re ]] || c="${c:0:14}"
  printf '%s' "$c"
}
_clock_shown() { [[ "$(clock_text)" =~ $clock_re ]]; }
e2e_until "a time of day at (55,3)" _clock_shown
first="$(clock_text)"
_clock_moved() { [ "$(clock_text)" != "$first" ]; }
e2e_until "the clock to tick (it read [$first])" _clock_moved
[[ "$(clock_text)" =~ $clock_re ]] || fail "clock at (55,3) reads [$(clock_text)] after a tick"

# Colours (foreground/background in DOS numbers), one cell of each drawing step.
while read -r col row want what; do
  expect_eq "colour of $what at ($col,$row)" "$want" "$(e2e_attr "$col" "$row")"
done <<'CELLS'
1 1 15/1 outer-frame
2 2 15/1 menu-background
34 1 15/4 title
7 3 7/1 file-list-box-frame
14 3 7/4 file-list-heading
9 5 15/1 tag-files-item
9 11 15/1 kill-item
12 15 7/4 descriptions-heading
9 21 15/1 doz-item
54 4 14/0 hot-key-box-frame
55 4 14/0 hot-key-heading
60 5 14/0 hot-key-box-inside
56 10 14/0 transfer-hot-key
51 15 7/1 configuration-box-frame
55 15 7/4 configuration-heading
53 20 15/1 configure-zorvan-item
56 3 15/4 clock
CELLS

e2e_keys Escape
expect_eq "exit code after ESC" 0 "$(e2e_wait_exit)"
expect_usable_terminal
