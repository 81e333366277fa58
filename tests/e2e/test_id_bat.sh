#!/usr/bin/env bash
# ID.BAT driven on its own with small archives made by the real tools: each format gets the
# description and keeps nothing beside the archive; a tool that fails, lies, hangs or is killed,
# a file-size limit and a signal to ID.BAT each leave the archive byte for byte and its folder
# as it was; outside text in its lines is shown escaped. Fake tools first on the PATH force the
# failures. No tmux.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/archives.sh"
e2e_begin "$@"
DOS="$(dirname "$ZORVAN")/dos"
UP="$C/up"
FAKE="$E2E_ROOT/fake"
mkdir -p "$UP" "$FAKE" "$E2E_ROOT/src"
printf 'payload\n' >"$E2E_ROOT/src/README.TXT"
printf 'Typed line one\r\nTyped line two\r\n\r\n' >"$WORK/FILE_ID.DIZ"
ESC=$'\e'

# idbat ARGS...: ID.BAT as the shell runs it, from C:\BBS, the fake tools first on the PATH.
idbat() {
  (cd "$WORK" && exec env ZORVAN_DRIVES="C=$C" PATH="$FAKE:/usr/bin:/bin:$DOS" \
    ZV_ARCHIVER_TIMEOUT="${TIMEOUT:-60}" /bin/sh "$DOS/ID.BAT" "$@" </dev/null 2>&1)
}
# fake NAME SCRIPT: a tool of that name that runs SCRIPT (sh) in place of the real one.
fake() { printf '#!/bin/sh\n%s\n' "$2" >"$FAKE/$1" && chmod +x "$FAKE/$1"; }
no_fakes() { rm -f "$FAKE"/*; }
# fresh FORMAT: $UP/NONE.FORMAT anew, with a file of the user's named as jlha's backup beside
# it; prints the folder's listing and the archive's sum, to compare with `state` afterwards.
fresh() {
  rm -rf "${UP:?}"/* "$UP"/.[!.]*
  make_archive "$1" "$UP/NONE.$1" "$E2E_ROOT/src"
  printf 'mine\n' >"$UP/NONE.bak"
  state "$1"
}
state() { (cd "$UP" && ls -A && md5sum "NONE.$1" NONE.bak); }
tool_of() { case "$1" in ZIP) echo zip ;; ARJ) echo arj ;; ARC) echo arc ;; LZH) echo jlha ;; esac; }

# ---- every format: the description added, nothing left beside the archive ---------------
for fmt in ZIP ARJ ARC LZH; do
  fresh "$fmt" >/dev/null
  out="$(idbat "C:\\UP\\NONE.$fmt" FILE_ID.DIZ "$fmt")" || fail "ID.BAT $fmt: [$out]"
  expect_eq "ID.BAT $fmt: says so" "ID.BAT: FILE_ID.DIZ added to C:\\UP\\NONE.$fmt." "$out"
  expect_eq "ID.BAT $fmt: nothing beside the archive" $'NONE.'"$fmt"$'\nNONE.bak' "$(cd "$UP" && ls -A)"
  expect_eq "ID.BAT $fmt: the user's NONE.bak" "mine" "$(cat "$UP/NONE.bak")"
  expect_eq "ID.BAT $fmt: the typed bytes" "$(cat "$WORK/FILE_ID.DIZ")" "$(unar -q -o - "$UP/NONE.$fmt" FILE_ID.DIZ 2>/dev/null)"
done

# ---- failures: the archive byte for byte, its folder as it was ---------------------------
# case NAME FORMAT: ID.BAT must fail and leave everything as `fresh` made it.
failing_case() {
  local before out
  before="$(fresh "$2")"
  out="$(idbat "C:\\UP\\NONE.$2" FILE_ID.DIZ "$2")" && fail "$1 $2: status 0 [$out]"
  expect_eq "$1 $2: archive and folder unchanged" "$before" "$(state "$2")"
  LAST_OUT="$out"
}
for fmt in ZIP ARJ ARC LZH; do
  tool="$(tool_of "$fmt")"
  # The tool ran and said it succeeded, but the description is not in the archive.
  fake "$tool" 'exit 0'
  failing_case "a tool that lies" "$fmt"
  case "$LAST_OUT" in *"FILE_ID.DIZ did not arrive in the archive; C:\\UP\\NONE.$fmt is unchanged."*) ;;
    *) fail "a tool that lies $fmt: said [$LAST_OUT]" ;; esac
  # A tool that cuts the archive and leaves its temporary files, then fails.
  fake "$tool" 'for a; do case "$a" in */NONE.*) : >"$a"; : >"${a%/*}/ARJTEMP.\$00"; : >"${a%/*}/ziXXXXXX" ;; esac; done; exit 1'
  failing_case "a tool that fails" "$fmt"
  no_fakes
  # The real tool under a file-size limit the copy fits in but the new archive does not.
  size="$(stat -c %s "$UP/NONE.$fmt")"
  LIMIT=$((size + 8))
  before="$(fresh "$fmt")"
  out="$(cd "$WORK" && prlimit --fsize="$LIMIT" env ZORVAN_DRIVES="C=$C" PATH="/usr/bin:/bin:$DOS" \
    /bin/sh "$DOS/ID.BAT" "C:\\UP\\NONE.$fmt" FILE_ID.DIZ "$fmt" </dev/null 2>&1)" &&
    fail "file-size limit $fmt: status 0 [$out]"
  expect_eq "file-size limit $fmt: unchanged" "$before" "$(state "$fmt")"
done
# A limit below the archive's size: not even the copy can be made.
before="$(fresh ZIP)"
out="$(cd "$WORK" && prlimit --fsize=16 env ZORVAN_DRIVES="C=$C" PATH="/usr/bin:/bin:$DOS" \
  /bin/sh "$DOS/ID.BAT" 'C:\UP\NONE.ZIP' FILE_ID.DIZ ZIP </dev/null 2>&1)" && fail "no room for the copy: status 0"
expect_eq "no room for the copy: unchanged" "$before" "$(state ZIP)"
case "$out" in *"cannot copy the archive"*) ;; *) fail "no room for the copy: said [$out]" ;; esac

# ID.BAT's own lines meeting the limit (its output a file already past it) end it cleanly too.
before="$(fresh ZIP)"
fake zip 'echo "zip: no room"; exit 1'
head -c 8192 /dev/zero >"$E2E_ROOT/said.out"
(cd "$WORK" && prlimit --fsize=4096 env ZORVAN_DRIVES="C=$C" PATH="$FAKE:/usr/bin:/bin:$DOS" \
  /bin/sh "$DOS/ID.BAT" 'C:\UP\NONE.ZIP' FILE_ID.DIZ ZIP </dev/null >>"$E2E_ROOT/said.out" 2>&1) &&
  fail "output past the limit: status 0"
expect_eq "output past the limit: unchanged" "$before" "$(state ZIP)"
no_fakes

# A tool that hangs after cutting the archive is timed out.
fake zip 'for a; do case "$a" in */NONE.*) : >"$a"; : >"${a%/*}/ziXXXXXX" ;; esac; done; exec sleep 100'
start=$SECONDS
TIMEOUT=1 failing_case "a tool that hangs" ZIP
[ $((SECONDS - start)) -lt 20 ] || fail "the timeout did not end the tool"

# SIGTERM to ID.BAT while the tool runs: the tool ends too, at once, and nothing is left.
fake arj 'echo $$ >"'"$E2E_ROOT"'/tool.pid"; for a; do case "$a" in */NONE.*) : >"$a"; : >"${a%/*}/ARJTEMP.\$00" ;; esac; done; exec sleep 100'
before="$(fresh ARJ)"
rm -f "$E2E_ROOT/tool.pid"
# Started so that $! is ID.BAT itself.
(cd "$WORK" && exec env ZORVAN_DRIVES="C=$C" PATH="$FAKE:/usr/bin:/bin:$DOS" \
  /bin/sh "$DOS/ID.BAT" 'C:\UP\NONE.ARJ' FILE_ID.DIZ ARJ </dev/null >/dev/null 2>&1) &
idbat_pid=$!
e2e_until "the tool to start" test -s "$E2E_ROOT/tool.pid"
sleep 0.2
kill -TERM "$idbat_pid"
start=$SECONDS
wait "$idbat_pid" && fail "ID.BAT after SIGTERM: status 0"
[ $((SECONDS - start)) -lt 10 ] || fail "ID.BAT took its time after SIGTERM"
_tool_gone() { ! kill -0 "$(cat "$E2E_ROOT/tool.pid")" 2>/dev/null; }
e2e_until "the tool to end after SIGTERM" _tool_gone
expect_eq "SIGTERM: unchanged" "$before" "$(state ARJ)"
no_fakes

# ---- what ID.BAT prints ------------------------------------------------------------------
# Names and the tools' words reach the terminal escaped.
fresh ZIP >/dev/null
fake zip 'printf "zip: \033[2J\033]52;c;cHduZWQ=\007 \302\233 caf\303\251\n" >&2; exit 1'
out="$(idbat 'C:\UP\NONE.ZIP' FILE_ID.DIZ ZIP)"
no_fakes
case "$out" in *$'\e'* | *$'\a'* | *$'\302\233'*) fail "raw control bytes in [$out]" ;; esac
case "$out" in *'zip: \x1b[2J\x1b]52;c;cHduZWQ=\x07 \xc2\x9b café'*) ;; *) fail "tool's words: [$out]" ;; esac
out="$(idbat "C:\\UP\\${ESC}]0;PWNED"$'\a'".ZIP" FILE_ID.DIZ ZIP)"
expect_eq "a name with control bytes" 'ID.BAT: C:\UP\\x1b]0;PWNED\x07.ZIP does not exist.' "$out"
expect_eq "--version" "ID.BAT $("$DOS/zorpath" --version | cut -d' ' -f2)" "$(idbat --version)"
idbat --help | head -n 1 | grep -qx 'Usage: ID.BAT ARCHIVE FILE TYPE' || fail "--help: [$(idbat --help)]"

# An archive reached through a link is changed where it lies; the link stays a link.
fresh ZIP >/dev/null
mkdir -p "$C/store"
mv "$UP/NONE.ZIP" "$C/store/NONE.ZIP"
ln -s ../store/NONE.ZIP "$UP/NONE.ZIP"
idbat 'C:\UP\NONE.ZIP' FILE_ID.DIZ ZIP >/dev/null || fail "ID.BAT through a link"
[ -L "$UP/NONE.ZIP" ] || fail "the link was replaced by a file"
unzip -l "$C/store/NONE.ZIP" | grep -q FILE_ID.DIZ || fail "the linked archive has no FILE_ID.DIZ"
true
