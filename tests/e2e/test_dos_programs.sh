#!/usr/bin/env bash
# The programs under DOS names, run the way the shell runs them, on archives made here with the
# real tools (ZOO and PAK with a small writer of the test's own): zorpath, the archivers'
# extraction of FILE_ID.DIZ and DESC.SDI, ID.BAT adding a description, XTRACT.BAT. No tmux.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/archives.sh"
e2e_begin "$@"
DOS="$(dirname "$ZORVAN")/dos"
ZORPATH="$(dirname "$ZORVAN")/zorpath"
UP="$C/up"
ZC="$WORK/ZORVCOMP"
mkdir -p "$UP" "$ZC"

# in DIR PROGRAM ARGS...: runs a program of the DOS folder (or zorpath) in DIR on drive C:.
run_in() {
  local dir="$1" program="$2"
  shift 2
  case "$program" in zorpath) program="$ZORPATH" ;; *.BAT) program="/bin/sh $DOS/$program" ;;
    *) program="$DOS/$program" ;; esac
  (cd "$dir" && ZORVAN_DRIVES="C=$C" PATH="/usr/bin:/bin:$DOS" $program "$@" </dev/null)
}

# ---- zorpath ------------------------------------------------------------------------------
mkdir -p "$UP/Sub Dir"
: >"$UP/game.zip"
: >"$UP/Sub Dir/Mixed.Arj"
path_case() { # DOS path, expected output, expected status
  local out status
  out="$(run_in "$WORK" zorpath "$1" 2>&1)"
  status=$?
  expect_eq "zorpath $1: status" "$3" "$status"
  expect_eq "zorpath $1" "$2" "$out"
}
path_case 'C:\UP\GAME.ZIP' "$UP/game.zip" 0
path_case 'c:/up/sub dir/MIXED.ARJ' "$UP/Sub Dir/Mixed.Arj" 0
path_case '..\UP\GAME.ZIP' "$UP/game.zip" 0
path_case 'C:\UP\NEW.TXT' "$UP/NEW.TXT" 0
path_case 'ZORVAN.CFG' "$WORK/ZORVAN.CFG" 0
path_case 'C:\NONE\GAME.ZIP' 'zorpath: C:\NONE\GAME.ZIP: path not found' 1
path_case 'Q:\GAME.ZIP' 'zorpath: Q:\GAME.ZIP: no such drive in the drive map' 1
out="$(run_in "$WORK" zorpath -- '-rf' 'C:\UP\GAME.ZIP')"
expect_eq "zorpath after --" "$WORK/-rf"$'\n'"$UP/game.zip" "$out"
expect_eq "zorpath --version" "zorpath 1.02" "$("$ZORPATH" --version)"
out="$(run_in "$WORK" zorpath "" 2>/dev/null)"
expect_eq "zorpath \"\": status" 1 $?
expect_eq "zorpath \"\": output" "" "$out"
out="$(cd "$WORK" && printf 'C:\\UP\\GAME.ZIP\r\r\n..\\UP\rNEW.TXT\x1aC:\\UP\n' |
  ZORVAN_DRIVES="C=$C" "$ZORPATH" --stdin -- 'C:\UP\SUB DIR')"
expect_eq "zorpath --stdin" "$UP/Sub Dir"$'\n'"$UP/game.zip"$'\n'"$UP"$'\n'"$WORK/NEW.TXT" "$out"
out="$(run_in "$WORK" zorpath --files 'C:\UP\*.ZIP' 'C:\UP\SUB DIR' 'C:\UP\GAME.ZIP' '' 'C:\UP\*.Q' |
  tr '\0' '|')"
expect_eq "zorpath --files" "F$UP/game.zip|F$UP/Sub Dir/Mixed.Arj|M|EC:\UP\*.Q|" "$out"

# ---- archives of every format -------------------------------------------------------------
src="$E2E_ROOT/src"
mkdir -p "$src/upper" "$src/lower" "$src/mixed" "$src/deep/docs" "$src/none" "$src/damaged"
printf 'Upper case description\r\n' >"$src/upper/FILE_ID.DIZ"
printf 'lower case description\r\n' >"$src/lower/file_id.diz"
printf 'Mixed case description\r\n' >"$src/mixed/File_Id.Diz"
printf 'In a subfolder\r\n' >"$src/deep/docs/file_id.diz"
printf 'A DESC.SDI line\r\n' >"$src/upper/DESC.SDI"
printf 'damaged description\r\n' >"$src/damaged/FILE_ID.DIZ"
for d in upper lower mixed deep none damaged; do printf 'payload %s\n' "$d" >"$src/$d/README.TXT"; done

# extract FORMAT ARCHIVE: runs the archiver with the shell's command line; prints what the work
# folder then holds ("name=content" lines, CR removed).
extract() {
  local fmt="$1" dos_archive="$2"
  rm -rf "$ZC" && mkdir "$ZC"
  case "$fmt" in
    ZIP) run_in "$WORK" PKUNZIP.EXE "$dos_archive" File_ID.DIZ DESC.SDI 'C:\BBS\ZORVCOMP' >/dev/null ;;
    ARJ) run_in "$ZC" ARJ.EXE e "$dos_archive" FILE_ID.DIZ DESC.SDI >/dev/null ;;
    ARC | PAK) run_in "$ZC" PAK.EXE e "$dos_archive" FILE_ID.DIZ DESC.SDI >/dev/null ;;
    LZH) run_in "$ZC" LHARC.EXE e "$dos_archive" FILE_ID.DIZ DESC.SDI >/dev/null ;;
    ZOO) run_in "$ZC" ZOO.EXE e "$dos_archive" FILE_ID.DIZ DESC.SDI >/dev/null ;;
  esac
  (cd "$ZC" && shopt -s dotglob nullglob && for f in *; do printf '%s=%s;' "$f" "$(tr -d '\r' <"$f")"; done)
}

for fmt in ZIP ARJ ARC LZH ZOO PAK; do
  for d in upper lower mixed deep none; do
    case "$fmt:$d" in ARC:deep | ZOO:deep | PAK:deep) continue ;; esac
    make_archive "$fmt" "$UP/${d^^}.$fmt" "$src/$d"
  done
  make_damaged "$fmt" "$UP/DAMAGED.$fmt" "$src/damaged" FILE_ID.DIZ 'damaged description'
done

for fmt in ZIP ARJ ARC LZH ZOO PAK; do
  cases=("UPPER:DESC.SDI=A DESC.SDI line;File_ID.DIZ=Upper case description;"
    "LOWER:File_ID.DIZ=lower case description;" "MIXED:File_ID.DIZ=Mixed case description;"
    "DEEP:File_ID.DIZ=In a subfolder;" "NONE:" "DAMAGED:")
  for c in "${cases[@]}"; do
    name="${c%%:*}" want="${c#*:}"
    [ -e "$UP/$name.$fmt" ] || continue
    # The e form writes the names as the command line has them.
    [ "$fmt" = ZIP ] || want="${want//File_ID.DIZ/FILE_ID.DIZ}"
    expect_eq "$fmt $name: extracted" "$want" "$(extract "$fmt" "C:\\UP\\$name.$fmt")"
  done
done

# Names from an archive never write outside the target: a member "../../FILE_ID.DIZ" and an
# absolute one; the archive itself is named with blanks and shell characters.
evil="$UP/a b;c&d|e\$(touch PWNED)\`touch PWNED\`'\".zip"
perl -e 'use strict;
  # A stored ZIP with the given names, written by hand so the names stay as they are.
  my ($out, @names) = @ARGV; my ($body, $dir) = ("", "");
  for my $n (@names) { my $d = "evil\r\n"; my $crc = unpack("V", pack("V", crc($d)));
    my $h = pack("VvvvvvVVVvv", 0x04034b50, 10, 0, 0, 0, 0, $crc, length $d, length $d, length $n, 0);
    $dir .= pack("VvvvvvvVVVvvvvvVV", 0x02014b50, 10, 10, 0, 0, 0, 0, $crc, length $d, length $d,
      length $n, 0, 0, 0, 0, 0, length $body) . $n;
    $body .= $h . $n . $d; }
  open my $f, ">:raw", $out or die; print $f $body, $dir,
    pack("VvvvvVVv", 0x06054b50, 0, 0, scalar @names, scalar @names, length $dir, length $body, 0);
  sub crc { my $c = 0xFFFFFFFF; for my $b (unpack "C*", $_[0]) { $c ^= $b;
    for (1..8) { $c = $c & 1 ? ($c >> 1) ^ 0xEDB88320 : $c >> 1 } } return $c ^ 0xFFFFFFFF }' \
  "$evil" ../../FILE_ID.DIZ /tmp/FILE_ID.DIZ
before="$(find "$E2E_ROOT" /tmp -maxdepth 3 -iname 'file_id.diz' 2>/dev/null | sort)"
dos_evil="C:\\UP\\$(basename "$evil")"
got="$(extract ZIP "$dos_evil")"
after="$(find "$E2E_ROOT" /tmp -maxdepth 3 -iname 'file_id.diz' 2>/dev/null | sort)"
expect_eq "no description written outside the work folder" "$before" "$after"
expect_eq "nothing run from the archive's name" "" "$(find "$E2E_ROOT" -name PWNED)"
case "$got" in "" | "File_ID.DIZ=evil;") ;; *) fail "evil archive extracted [$got]" ;; esac

# Every method of each format's own tool, with a description unar misreads in several of them:
# the bytes arrive whole.
mkdir -p "$src/methods" "$UP/methods"
description_text 12 >"$src/methods/FILE_ID.DIZ"
printf 'payload\n' >"$src/methods/README.TXT"
for archive in $(make_method_archives "$UP/methods" "$src/methods"); do
  extract "${archive##*.}" "C:\\UP\\METHODS\\$archive" >/dev/null
  got="$(ls -A "$ZC")"
  expect_eq "$archive (${ARCHIVE_METHODS[${archive//[^0-9]/} - 1]#*:}): extracted" "$(
    [ "${archive##*.}" = ZIP ] && echo File_ID.DIZ || echo FILE_ID.DIZ)" "$got"
  cmp -s "$ZC"/*ID.DIZ "$src/methods/FILE_ID.DIZ" || fail "$archive: the bytes differ"
done

# The root's description wins over one in a folder, whatever the archive's order.
mkdir -p "$src/both/DOCS"
printf 'Root text\r\n' >"$src/both/FILE_ID.DIZ"
printf 'Folder text\r\n' >"$src/both/DOCS/FILE_ID.DIZ"
for fmt in ZIP ARJ LZH; do
  make_archive "$fmt" "$UP/BOTH.$fmt" "$src/both"
  got="$(extract "$fmt" "C:\\UP\\BOTH.$fmt")"
  case "$got" in *"ID.DIZ=Root text;") ;; *) fail "BOTH.$fmt: got [$got]" ;; esac
done

# A description longer than 64 KB is cut there, and only what is kept is ever written.
mkdir -p "$src/long"
for i in $(seq 1 3000); do printf 'Line %05d of a description that goes on\r\n' "$i"; done >"$src/long/FILE_ID.DIZ"
for fmt in ZIP ARJ ARC LZH ZOO; do
  make_archive "$fmt" "$UP/LONG.$fmt" "$src/long"
  extract "$fmt" "C:\\UP\\LONG.$fmt" >/dev/null
  expect_eq "LONG.$fmt: cut at 64 KB" "$(head -c 65536 "$src/long/FILE_ID.DIZ" | md5sum)" \
    "$(cat "$ZC"/*ID.DIZ | md5sum)"
done

# The command line: a folder part or a pattern in a name, no name, a folder for an archive.
for c in "PKUNZIP.EXE C:\\UP\\UPPER.ZIP ..:2" "PKUNZIP.EXE C:\\UP\\UPPER.ZIP ..\\FILE_ID.DIZ:2" \
  "ARJ.EXE e C:\\UP\\UPPER.ARJ *.DIZ:2" "ARJ.EXE x C:\\UP\\UPPER.ARJ FILE_ID.DIZ:2" \
  "PAK.EXE e C:\\UP:2" "LHARC.EXE e C:\\UP FILE_ID.DIZ:3" "ZOO.EXE e C:\\UP\\GONE.ZOO FILE_ID.DIZ:3"; do
  rm -rf "$ZC" && mkdir "$ZC"
  read -ra words <<<"${c%:*}"
  before="$(find "$E2E_ROOT" | sort)"
  run_in "$ZC" "${words[@]}" >/dev/null 2>&1
  expect_eq "${c%:*}: status" "${c##*:}" "$?"
  expect_eq "${c%:*}: nothing written" "$before" "$(find "$E2E_ROOT" | sort)"
done

# A tool that hangs: the timeout ends it with its children, so does a SIGTERM to the extractor,
# and nothing is left in the folder either way.
mkdir -p "$E2E_ROOT/hang"
printf '#!/bin/sh\nsleep 60 &\necho $! >"%s"\nwait\n' "$E2E_ROOT/sleeper" >"$E2E_ROOT/hang/arj"
chmod +x "$E2E_ROOT/hang/arj"
# running PID: the process is there and not a zombie.
running() { case "$(ps -o stat= -p "$1" 2>/dev/null)" in "" | Z*) return 1 ;; esac; }
# hang SECONDS: ARJ.EXE with that timeout and the hanging arj first on the PATH, in place of
# the shell that runs this (call it in a subshell).
hang() {
  cd "$ZC" && ZORVAN_DRIVES="C=$C" ZV_ARCHIVER_TIMEOUT="$1" PATH="$E2E_ROOT/hang:/usr/bin:/bin" \
    exec "$DOS/ARJ.EXE" e 'C:\UP\UPPER.ARJ' FILE_ID.DIZ </dev/null >/dev/null
}
rm -rf "$ZC" "$E2E_ROOT/sleeper" && mkdir "$ZC"
(hang 1)
expect_eq "a hanging arj: status" 1 "$?"
running "$(cat "$E2E_ROOT/sleeper")" && fail "the hanging arj's child survived"
expect_eq "a hanging arj: nothing left" "" "$(ls -A "$ZC")"
rm -f "$E2E_ROOT/sleeper"
hang 60 &
e2e_until "the hanging arj" test -s "$E2E_ROOT/sleeper"
kill -TERM $!
wait $!
expect_eq "SIGTERM: status" 143 "$?"
running "$(cat "$E2E_ROOT/sleeper")" && fail "SIGTERM: the arj's child survived"
expect_eq "SIGTERM: nothing left" "" "$(ls -A "$ZC")"

# --type: the format of the archive at a host path, for ID.BAT.
printf 'not an archive\r\n' >"$UP/TEXT.ZIP"
perl "$ARCHIVE_WRITER" pak "$UP/CRUSHED.PAK" --method 10 "$src/none/README.TXT"
for c in UPPER.ZIP:ZIP UPPER.ARJ:ARJ UPPER.ARC:ARC UPPER.PAK:ARC CRUSHED.PAK:PAK UPPER.LZH:LZH \
  UPPER.ZOO:ZOO REALLY.ARJ:ZIP SETUP.EXE:ZIP TEXT.ZIP:; do
  [ -e "$UP/${c%:*}" ] || cp "$UP/UPPER.ZIP" "$UP/REALLY.ARJ"
  [ -e "$UP/${c%:*}" ] || make_sfx "$UP/UPPER.ZIP" "$UP/SETUP.EXE"
  expect_eq "--type ${c%:*}" "${c#*:}" "$("$DOS/zv-extract" --type "$UP/${c%:*}")"
done
"$DOS/zv-extract" --type "$UP/TEXT.ZIP" && fail "--type of a text file: status 0"
"$DOS/PKUNZIP.EXE" --type "$UP/UPPER.ZIP" >/dev/null 2>&1 && fail "PKUNZIP.EXE --type: status 0"

# Names from outside reach the terminal escaped: the archive's name and the name asked for.
odd="$(printf 'C:\\UP\\\033]0;TITLE\007\302\233.ZIP')"
out="$(run_in "$WORK" PKUNZIP.EXE "$odd" FILE_ID.DIZ 2>&1)"
expect_eq "odd names escaped" 'PKUNZIP.EXE: cannot read the archive C:\UP\\x1b]0;TITLE\x07\xc2\x9b.ZIP' "$out"
out="$(run_in "$WORK" PKUNZIP.EXE 'C:\UP\UPPER.ZIP' "$(printf 'A\033]0;T\007\377.DIZ')" 2>&1)"
expect_eq "odd member name escaped" 'PKUNZIP.EXE: no intact A\x1b]0;T\x07\xff.DIZ in C:\UP\UPPER.ZIP' "$out"

# --help and --version under every name.
for p in PKUNZIP.EXE ARJ.EXE PAK.EXE LHARC.EXE ZOO.EXE XTRACT.BAT zv-extract; do
  expect_eq "$p --version" "$p 1.02" "$(run_in "$WORK" "$p" --version)"
  run_in "$WORK" "$p" --help | grep -q "^Usage: $p " || fail "$p --help"
done

# ---- ID.BAT -------------------------------------------------------------------------------
printf 'Typed line one\r\nTyped line two\r\n\r\n' >"$WORK/FILE_ID.DIZ"
typed="$(cat "$WORK/FILE_ID.DIZ")"
# member_bytes HOST_ARCHIVE NAME: the stored bytes of a member, by unar.
member_bytes() { unar -q -o - "$1" "$2" 2>/dev/null; }
for fmt in ZIP ARJ ARC LZH; do
  chmod 640 "$UP/NONE.$fmt"
  run_in "$WORK" ID.BAT "C:\\UP\\NONE.$fmt" FILE_ID.DIZ "$fmt" >/dev/null ||
    fail "ID.BAT could not add to NONE.$fmt"
  expect_eq "ID.BAT $fmt: the archive's mode kept" 640 "$(stat -c %a "$UP/NONE.$fmt")"
  expect_eq "ID.BAT $fmt: listed" "FILE_ID.DIZ" "$(lsar "$UP/NONE.$fmt" | grep -ix file_id.diz)"
  expect_eq "ID.BAT $fmt: the typed bytes" "$typed" "$(member_bytes "$UP/NONE.$fmt" FILE_ID.DIZ)"
  # A member differing only in letter case is replaced, not kept beside the new one.
  run_in "$WORK" ID.BAT "C:\\UP\\LOWER.$fmt" FILE_ID.DIZ "$fmt" >/dev/null ||
    fail "ID.BAT could not add to LOWER.$fmt"
  expect_eq "ID.BAT $fmt: one description" "FILE_ID.DIZ" "$(lsar "$UP/LOWER.$fmt" | grep -ix file_id.diz)"
done
# A file named .ARJ that is really a ZIP, a ZOO and a PAK with PAK's own methods: refused with a
# message and a non-zero status, each file unchanged.
cp "$UP/UPPER.ZIP" "$UP/REALLY.ARJ"
perl "$ARCHIVE_WRITER" pak "$UP/OWN.PAK" --method 11 "$src/none/README.TXT"
for c in "REALLY.ARJ:ARJ:should be of type ARJ but is ZIP" "UPPER.ZOO:ZOO:no tool here can add to a ZOO" \
  "OWN.PAK:PAK:PAK's own compression methods"; do
  IFS=: read -r file type message <<<"$c"
  sum="$(md5sum <"$UP/$file")"
  out="$(run_in "$WORK" ID.BAT "C:\\UP\\$file" FILE_ID.DIZ "$type")" && fail "ID.BAT $file: status 0"
  expect_eq "ID.BAT $file: unchanged" "$sum" "$(md5sum <"$UP/$file")"
  case "$out" in *"$message"*) ;; *) fail "ID.BAT $file: said [$out]" ;; esac
done
# Without jlha (jlha-utils is only suggested) an LZH is refused with a message, unchanged.
nojlha="$E2E_ROOT/nojlha"
mkdir -p "$nojlha"
for f in /usr/bin/*; do [ "${f##*/}" = jlha ] || ln -s "$f" "$nojlha/"; done
sum="$(md5sum <"$UP/UPPER.LZH")"
out="$(cd "$WORK" && ZORVAN_DRIVES="C=$C" PATH="$nojlha:$DOS" /bin/sh "$DOS/ID.BAT" \
  'C:\UP\UPPER.LZH' FILE_ID.DIZ LZH </dev/null)" && fail "ID.BAT without jlha: status 0"
expect_eq "ID.BAT without jlha: unchanged" "$sum" "$(md5sum <"$UP/UPPER.LZH")"
case "$out" in *"jlha (Debian package jlha-utils) is not installed"*) ;;
  *) fail "ID.BAT without jlha said [$out]" ;; esac
# A PAK of ARC's methods takes the description through arc.
run_in "$WORK" ID.BAT 'C:\UP\NONE.PAK' FILE_ID.DIZ PAK >/dev/null || fail "ID.BAT could not add to NONE.PAK"
expect_eq "ID.BAT PAK: the typed bytes" "$typed" "$(member_bytes "$UP/NONE.PAK" FILE_ID.DIZ)"

# A ZIP self-extractor: ID.BAT adds with zip, XTRACT.BAT gets the description back out.
make_sfx "$UP/NONE.ZIP" "$UP/SETUP.EXE"
printf 'Self-extractor text\r\n' >"$WORK/DESC.SDI"
run_in "$WORK" ID.BAT 'C:\UP\SETUP.EXE' DESC.SDI EXE >/dev/null || fail "ID.BAT could not add to SETUP.EXE"
expect_eq "SFX still runs" "yes" "$(cd "$E2E_ROOT" && "$UP/SETUP.EXE" -t >/dev/null 2>&1 && echo yes)"
rm -rf "$ZC" && mkdir "$ZC"
run_in "$WORK" XTRACT.BAT 'C:\UP\SETUP.EXE' 'C:\BBS\ZORVCOMP' >/dev/null
expect_eq "XTRACT.BAT" "Self-extractor text" "$(tr -d '\r' <"$ZC/DESC.SDI")"
expect_eq "XTRACT.BAT" "$typed" "$(cat "$ZC/FILE_ID.DIZ")"
# An archive whose path holds a blank is one argument all the way through.
mkdir -p "$UP/My Setups"
cp "$UP/SETUP.EXE" "$UP/My Setups/Two Words.EXE"
rm -rf "$ZC" && mkdir "$ZC"
run_in "$WORK" XTRACT.BAT 'C:\UP\MY SETUPS\TWO WORDS.EXE' 'C:\BBS\ZORVCOMP' >/dev/null
expect_eq "XTRACT.BAT, a blank in the path" "Self-extractor text" "$(tr -d '\r' <"$ZC/DESC.SDI")"

# An archive named with blanks and shell characters is one file to ID.BAT too.
cp "$UP/NONE.ZIP" "$evil"
run_in "$WORK" ID.BAT "$dos_evil" FILE_ID.DIZ zip >/dev/null || fail "ID.BAT on the odd name"
expect_eq "ID.BAT odd name" "$typed" "$(member_bytes "$evil" FILE_ID.DIZ)"
expect_eq "nothing run from the archive's name" "" "$(find "$E2E_ROOT" -name PWNED)"

# ---- HSLINK.EXE's result and exit status --------------------------------------------------
# A receiver that goes away at once: the file counts as failed and the status says so; a list
# of missing files only sends nothing.
line="$E2E_ROOT/line"
socat "PTY,link=$line,raw,echo=0" EXEC:"head -c 1" >/dev/null 2>&1 &
socat_pid=$!
e2e_until "the pty of socat" test -c "$line"
printf 'line = %s\r\nwait = 2\r\npause = no\r\n' "$line" >"$WORK/HSLINK.CFG"
printf '%s\r\n' 'C:\UP\UPPER.ZIP' >"$WORK/ONE.LST"
out="$(run_in "$WORK" HSLINK.EXE @ONE.LST 2>&1)"
expect_eq "HSLINK.EXE with the receiver gone: status" 1 "$?"
case "$out" in *"0 sent, 0 skipped by the receiver, 1 failed, 0 missing"*) ;; *) fail "HSLINK.EXE said [$out]" ;; esac
printf '%s\r\n' 'C:\UP\GONE.ZIP' >"$WORK/GONE.LST"
out="$(run_in "$WORK" HSLINK.EXE @GONE.LST 2>&1)"
expect_eq "HSLINK.EXE with nothing to send: status" 2 "$?"
case "$out" in *'C:\UP\GONE.ZIP does not exist; not sent'*) ;; *) fail "HSLINK.EXE said [$out]" ;; esac
kill "$socat_pid" 2>/dev/null
true
