#!/usr/bin/env bash
# F, S and O in the terminal. A COMSPEC recorder gets each parameter string exactly as the
# shell writes it and plays the archivers and ID.BAT; then the same with the built-in
# interpreter and the real programs under DOS names on archives made with zip.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

mkdir -p "$C/up"
: >"$C/up/GAME.ZIP"
: >"$C/up/TOOLS.ARJ"
# The program search must find the extractors and ID.BAT; COMSPEC runs them.
for p in PKUNZIP.EXE ARJ.EXE ID.BAT; do : >"$BIN/$p"; done
e2e_config N Q.EXE 1 'C:\BBS'
printf 'C:\\UP\\GAME.ZIP\r\nC:\\UP\\TOOLS.ARJ\r\n' >"$WORK/Send.lst"

# cmd: notes the parameter string and the folder, then acts as the program it names.
cat >"$BIN/cmd" <<EOF
#!/bin/bash
printf '%s\n' "\$1" >>"$LOG/cmd.tails"
pwd >>"$LOG/cmd.dirs"
case "\$1" in
  "/C PKUNZIP.EXE C:\\UP\\GAME.ZIP "*)
    for i in \$(seq 1 15); do printf 'Line %d of the game\r\n' "\$i"; done >"$WORK/ZORVCOMP/File_ID.DIZ" ;;
  "/C ID.BAT "*) cp "$WORK/FILE_ID.DIZ" "$LOG/id.diz" ;;
esac
exit 0
EOF
chmod +x "$BIN/cmd"
tail_no() { sed -n "${1}p" "$LOG/cmd.tails"; }
_tails_at_least() { [ "$(wc -l <"$LOG/cmd.tails")" -ge "$1" ]; }

e2e_start 'COMSPEC=C:\BIN\CMD' -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys F
e2e_wait_text "C:\\UP\\GAME.ZIP contains FILE_ID.DIZ."
expect_eq "PKUNZIP tail" '/C PKUNZIP.EXE C:\UP\GAME.ZIP File_ID.DIZ DESC.SDI C:\BBS\ZORVCOMP >NUL' "$(tail_no 1)"
expect_eq "PKUNZIP folder" "$WORK" "$(sed -n 1p "$LOG/cmd.dirs")"
expect_eq "contains screen" "C:\\UP\\GAME.ZIP contains FILE_ID.DIZ." "$(e2e_cells 22 12 36)"
expect_eq "contains colours" "15/4" "$(e2e_attr 22 12)"
e2e_keys y
e2e_wait_text "Press ESC to exit"
expect_eq "viewer line 1" "Line 1 of the game" "$(e2e_cells 17 8 18)"
expect_eq "viewer line 11" "Line 11 of the game" "$(e2e_cells 17 18 19)"
e2e_screen | grep -q "Line 12" && fail "the viewer shows more than 11 lines"
e2e_keys x
sleep 0.3
e2e_wait_text "Press ESC to exit"
e2e_keys Escape

e2e_wait_text " Add FILE_ID.DIZ to C:\\UP\\TOOLS.ARJ? "
expect_eq "ARJ tail" '/C ARJ.EXE e C:\UP\TOOLS.ARJ FILE_ID.DIZ  DESC.SDI >NUL' "$(tail_no 2)"
expect_eq "ARJ folder" "$WORK/ZORVCOMP" "$(sed -n 2p "$LOG/cmd.dirs")"
e2e_keys y
e2e_wait_text "Press F10 to save."
e2e_wait_text " The Zorvan DIZ editor. v1.02 ß "
e2e_text "Line one"
e2e_keys Enter
e2e_text "Line two"
e2e_wait_cells 17 7 "Line two"
# A click puts the cursor on the second character of line 1; typing overwrites it.
e2e_click 18 6
e2e_text "X"
e2e_wait_cells 17 6 "LXne one"
e2e_keys F10
e2e_wait_text " Add FILE_ID.DIZ?"
e2e_keys y
e2e_wait_text "[H] Configure Zorvan"
expect_eq "ID.BAT tail" '/C ID.BAT C:\UP\TOOLS.ARJ FILE_ID.DIZ ARJ' "$(tail_no 3)"
expect_eq "ID.BAT folder" "$WORK" "$(sed -n 3p "$LOG/cmd.dirs")"
expect_file_eq "FILE_ID.DIZ handed to ID.BAT" "$LOG/id.diz" $'LXne one\r\nLine two\r\n\r\n'
[ -e "$WORK/FILE_ID.DIZ" ] && fail "FILE_ID.DIZ is still there after ID.BAT"

# O: the list headed by a DOZ file named from the time of day, opened in the editor.
e2e_keys O
e2e_until "the editor's parameter string" _tails_at_least 4
e2e_wait_text "[H] Configure Zorvan"
doz="$(head -n 1 "$WORK/Send.lst" | tr -d '\r')"
[[ "$doz" =~ ^C:\\BBS\\[0-9]{4,8}\.DOZ$ ]] || fail "first line of the list: [$doz]"
expect_eq "editor tail" "/C Q.EXE $doz" "$(tail_no 4)"
expect_file_eq "list after O" "$WORK/Send.lst" "$doz"$'\r\nC:\\UP\\GAME.ZIP\r\nC:\\UP\\TOOLS.ARJ\r\n'
expect_file_eq "DOZ file" "$WORK/${doz#C:\\BBS\\}" \
  $'{FI GAME.ZIP\r\nFile description goes here.\r\n{FI TOOLS.ARJ\r\nFile description goes here.\r\n'
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"

# ---- the built-in interpreter and the real programs -------------------------------------
# The folder of DOS-named programs beside zorvan is on the PATH the shell searches; drive D:
# makes it a DOS path.
command -v zip >/dev/null || fail "zip is not installed (scripts/setup installs it)"
rm -f "$BIN/PKUNZIP.EXE" "$BIN/ARJ.EXE" "$BIN/ID.BAT" "$C/up/GAME.ZIP" "$LOG/cmd.tails"
src="$E2E_ROOT/src"
mkdir -p "$src/game" "$src/tools"
printf 'A real game.\r\nIt has two lines.\r\n' >"$src/game/FILE_ID.DIZ"
printf 'payload\n' >"$src/game/GAME.EXE"
printf 'payload\n' >"$src/tools/TOOL.EXE"
(cd "$src/game" && zip -q "$C/up/GAME.ZIP" FILE_ID.DIZ GAME.EXE)
(cd "$src/tools" && zip -q "$C/up/TOOLS.ZIP" TOOL.EXE)
printf 'C:\\UP\\GAME.ZIP\r\nC:\\UP\\TOOLS.ZIP\r\n' >"$WORK/Send.lst"
e2e_start "ZORVAN_DRIVES=C=$C;D=/" -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_click 10 17 # the F of "[F] Description - FILE_ID.DIZ"
e2e_wait_text "C:\\UP\\GAME.ZIP contains FILE_ID.DIZ."
e2e_keys y
e2e_wait_text "Press ESC to exit"
expect_eq "real viewer line 1" "A real game." "$(e2e_cells 17 8 12)"
expect_eq "real viewer line 2" "It has two lines." "$(e2e_cells 17 9 17)"
e2e_keys Escape
e2e_wait_text " Add FILE_ID.DIZ to C:\\UP\\TOOLS.ZIP? "
e2e_keys y
e2e_wait_text "Press F10 to save."
e2e_text "A real tool, described."
e2e_keys F10
e2e_wait_text " Add FILE_ID.DIZ?"
e2e_keys y
# Started by a click, the pass leaves its last screen up until a key is pressed.
_diz_gone() { [ ! -e "$WORK/FILE_ID.DIZ" ] && _screen_has "Adding FILE_ID.DIZ"; }
e2e_until "ID.BAT to have ended" _diz_gone
e2e_keys x
e2e_wait_text "[H] Configure Zorvan"
unzip -p "$C/up/TOOLS.ZIP" FILE_ID.DIZ >"$E2E_ROOT/added.diz" 2>/dev/null ||
  fail "TOOLS.ZIP holds no FILE_ID.DIZ after ID.BAT"
expect_file_eq "description in TOOLS.ZIP" "$E2E_ROOT/added.diz" $'A real tool, described.\r\n\r\n'
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"

# ---- an ID.BAT that never ends -----------------------------------------------------------
# Ctrl-C reaches the batch file, not the shell: the run counts as failed, the help screen
# follows and the menu comes back.
# Before it, an entry full of characters a shell would act on reaches the extractor as one
# argument, and the extractor's output goes to the null device.
odd="A B;C&D|E>F'G.ARJ"
: >"$C/up/$odd"
cat >"$BIN/ARJ.EXE" <<EOF
#!/bin/sh
printf '%s\\n' "\$@" >>"$LOG/arj.args"
out=\$(readlink /proc/\$\$/fd/1)
echo "\$out" >"$LOG/arj.out"
EOF
printf 'echo "ID.BAT waits for ever"\nexec sleep 1000\n' >"$BIN/ID.BAT"
chmod +x "$BIN/ARJ.EXE"
printf 'C:\\UP\\%s\r\nC:\\UP\\TOOLS.ARJ\r\n' "$odd" >"$WORK/Send.lst"
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys F
e2e_wait_text " Add FILE_ID.DIZ to C:\\UP\\$odd? "
expect_file_eq "extractor's arguments" "$LOG/arj.args" "e"$'\n'"C:\\UP\\$odd"$'\nFILE_ID.DIZ\nDESC.SDI\n'
expect_eq "extractor's output" /dev/null "$(cat "$LOG/arj.out")"
expect_eq "nothing made by the entry" "$odd GAME.ZIP TOOLS.ARJ TOOLS.ZIP" "$(cd "$C/up" && echo *)"
expect_eq "nothing made in the work folder" "" "$(ls -A "$WORK/ZORVCOMP")"
e2e_keys n
e2e_wait_text " Add FILE_ID.DIZ to C:\\UP\\TOOLS.ARJ? "
e2e_keys y
e2e_wait_text "Press F10 to save."
e2e_text "Never added."
e2e_keys F10
e2e_wait_text " Add FILE_ID.DIZ?"
e2e_keys y
e2e_wait_text "ID.BAT waits for ever"
e2e_keys C-c
e2e_wait_text "ID.BAT failed. Consult documention."
e2e_keys x
# The typed text is kept in the work folder under the archive's name, and the user is told.
e2e_wait_text 'Your description is kept in C:\BBS\ZORVCOMP\TOOLS.DIZ.'
e2e_keys x
e2e_wait_text "[H] Configure Zorvan"
[ -e "$WORK/FILE_ID.DIZ" ] && fail "FILE_ID.DIZ is still there after the failed run"
expect_file_eq "the typed text kept" "$WORK/ZORVCOMP/TOOLS.DIZ" $'Never added.\r\n\r\n'
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
