#!/usr/bin/env bash
# F and S from the menu with the real programs under DOS names, on archives made here: a
# FILE_ID.DIZ stored in upper, lower and mixed case and in a subfolder is found and shown; an
# archive without one (and one whose description is damaged) gets the typed text through
# ID.BAT, which lsar then lists with the typed bytes; a .ARJ that is really a ZIP is never
# replaced; S does the same for DESC.SDI.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/archives.sh"
e2e_begin "$@"
BUILD="$(dirname "$ZORVAN")"
UP="$C/up"
src="$E2E_ROOT/src"
mkdir -p "$UP" "$src/upper" "$src/lower" "$src/mixed" "$src/deep/docs" "$src/none" "$src/damaged"
printf 'Upper case text\r\n' >"$src/upper/FILE_ID.DIZ"
printf 'lower case text\r\n' >"$src/lower/file_id.diz"
printf 'Mixed case text\r\n' >"$src/mixed/File_Id.Diz"
printf 'Subfolder text\r\n' >"$src/deep/docs/file_id.diz"
printf 'damaged text\r\n' >"$src/damaged/FILE_ID.DIZ"
for d in upper lower mixed deep none damaged; do printf 'payload\n' >"$src/$d/README.TXT"; done
make_archive ZIP "$UP/UPPER.ZIP" "$src/upper"
make_archive ARJ "$UP/LOWER.ARJ" "$src/lower"
make_archive LZH "$UP/MIXED.LZH" "$src/mixed"
make_archive ZIP "$UP/DEEP.ZIP" "$src/deep"
make_archive ZOO "$UP/OLD.ZOO" "$src/upper"
make_archive PAK "$UP/OLD.PAK" "$src/lower"
make_archive ARC "$UP/NONE.ARC" "$src/none"
make_damaged ARJ "$UP/DAMAGED.ARJ" "$src/damaged" FILE_ID.DIZ 'damaged text'
make_archive ZIP "$UP/REALLY.ARJ" "$src/none"
make_archive ZIP "$E2E_ROOT/sfx.zip" "$src/none"
make_sfx "$E2E_ROOT/sfx.zip" "$UP/SETUP.EXE"
really_sum="$(md5sum <"$UP/REALLY.ARJ")"
printf '%s\r\n' 'C:\UP\UPPER.ZIP' 'C:\UP\LOWER.ARJ' 'C:\UP\MIXED.LZH' 'C:\UP\DEEP.ZIP' \
  'C:\UP\OLD.ZOO' 'C:\UP\OLD.PAK' 'C:\UP\NONE.ARC' 'C:\UP\DAMAGED.ARJ' 'C:\UP\REALLY.ARJ' \
  'C:\UP\SETUP.EXE' >"$WORK/Send.lst"
e2e_config N Q.EXE 1 'C:\BBS'

# contains ENTRY VIEW-TEXT: the contains screen; with VIEW-TEXT, Y shows it until ESC.
contains() {
  e2e_wait_text "$1 contains $2"
  if [ -n "$3" ]; then
    e2e_keys y
    e2e_wait_text "$3"
    e2e_wait_text "Press ESC to exit"
    e2e_keys Escape
  else
    e2e_keys n
  fi
  e2e_wait_gone "$1 contains"
}

# add_diz ENTRY LINE1 LINE2: the add screen, Y, two typed lines, F10, Y.
add_diz() {
  e2e_wait_text " Add FILE_ID.DIZ to $1? "
  e2e_keys y
  e2e_wait_text "Press F10 to save."
  e2e_text "$2" && e2e_keys Enter && e2e_text "$3" && e2e_keys F10
  e2e_wait_text " Add FILE_ID.DIZ?"
  e2e_keys y
}

# The folder of the DOS-named programs lies on drive D:.
e2e_start "ZORVAN_DRIVES=C=$C;D=$BUILD" -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys f
contains 'C:\UP\UPPER.ZIP' FILE_ID.DIZ. "Upper case text"
contains 'C:\UP\LOWER.ARJ' FILE_ID.DIZ. "lower case text"
contains 'C:\UP\MIXED.LZH' FILE_ID.DIZ. "Mixed case text"
contains 'C:\UP\DEEP.ZIP' FILE_ID.DIZ. "Subfolder text"
contains 'C:\UP\OLD.ZOO' FILE_ID.DIZ. "Upper case text"
contains 'C:\UP\OLD.PAK' FILE_ID.DIZ. ""
add_diz 'C:\UP\NONE.ARC' 'An ARC archive' 'with two lines'
add_diz 'C:\UP\DAMAGED.ARJ' 'Damaged one' 'now mended'
add_diz 'C:\UP\REALLY.ARJ' 'Never written' 'into a ZIP'
e2e_wait_text "ID.BAT failed. Consult documention."
e2e_keys x
e2e_wait_text 'Your description is kept in C:\BBS\ZORVCOMP\REALLY.DIZ.'
e2e_keys x
# An EXE is never unpacked: F always offers to add; here the answer is No.
e2e_wait_text " Add FILE_ID.DIZ to C:\\UP\\SETUP.EXE? "
e2e_keys n
e2e_wait_text "[H] Configure Zorvan"

member() { unar -q -o - "$1" "$2" 2>/dev/null; }
expect_eq "NONE.ARC got the typed text" $'An ARC archive\r\nwith two lines\r\n\r' "$(member "$UP/NONE.ARC" FILE_ID.DIZ)"
expect_eq "DAMAGED.ARJ listed once" "FILE_ID.DIZ" "$(lsar "$UP/DAMAGED.ARJ" | grep -ix file_id.diz)"
expect_eq "DAMAGED.ARJ got the typed text" $'Damaged one\r\nnow mended\r\n\r' "$(member "$UP/DAMAGED.ARJ" FILE_ID.DIZ)"
expect_eq "REALLY.ARJ unchanged" "$really_sum" "$(md5sum <"$UP/REALLY.ARJ")"
expect_eq "FILE_ID.DIZ erased after ID.BAT" "" "$(find "$WORK" -maxdepth 1 -iname file_id.diz)"
expect_eq "the stand-ins were never used" 0 "$(e2e_calls hslink)"

# Every method of each format's own tool, with a description unar misreads in several: each
# archive shows that it contains its description.
mkdir -p "$src/methods" "$UP/methods"
description_text 12 >"$src/methods/FILE_ID.DIZ"
printf 'payload\n' >"$src/methods/README.TXT"
mapfile -t methods < <(make_method_archives "$UP/methods" "$src/methods")
printf 'C:\\UP\\METHODS\\%s\r\n' "${methods[@]}" >"$WORK/Send.lst"
e2e_keys f
for archive in "${methods[@]}"; do contains "C:\\UP\\METHODS\\$archive" FILE_ID.DIZ. ""; done
e2e_wait_text "[H] Configure Zorvan"

# S: the same for DESC.SDI, one typed line.
printf '%s\r\n' 'C:\UP\UPPER.ZIP' 'C:\UP\NONE.ARC' >"$WORK/Send.lst"
printf 'Described once\r\n' >"$src/upper/DESC.SDI" && (cd "$src/upper" && zip -q "$UP/UPPER.ZIP" DESC.SDI)
e2e_keys s
contains 'C:\UP\UPPER.ZIP' "DESC.SDI description." "Described once"
e2e_wait_text " Add DESC.SDI to C:\\UP\\NONE.ARC? "
e2e_keys y
e2e_wait_text "Please enter your description on the line provided below."
e2e_text 'One line for DESC.SDI' && e2e_keys Enter
e2e_wait_text "[H] Configure Zorvan"
expect_eq "NONE.ARC got DESC.SDI" $'One line for DESC.SDI\r' "$(member "$UP/NONE.ARC" DESC.SDI)"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
