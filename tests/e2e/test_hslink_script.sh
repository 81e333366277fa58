#!/usr/bin/env bash
# HSLINK.EXE at unit level, with a fake sz on the PATH that reports each file the way sz does
# (sent, skipped by the receiver, or failed): which files it hands to sz, what it says and its
# exit status, for a table of send lists. No tmux, no pty.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
DOS="$(dirname "$ZORVAN")/dos"
FAKE="$E2E_ROOT/fake"
UP="$C/up"
mkdir -p "$FAKE" "$UP/dir/deeper" "$UP/empty"

# The fake sz: a file whose name holds SKIP is refused by the receiver, FAIL ends the session
# with an error; every other one is sent. A list holding YMODEM is sent as to a receiver that
# fell back to YMODEM: the batch ends with the empty name "Sending: ". Its arguments go to
# sz.args, one a line.
cat >"$FAKE/sz" <<'FAKE'
#!/usr/bin/env bash
printf '%s\n' "$@" >"$SZ_ARGS"
while [ "$1" != -- ]; do shift; done
shift
for f in "$@"; do
  name="${f##*/}"
  printf 'Sending: %s\n' "$name" >&2
  case "$name" in
    *SKIP*) printf 'sz: skipped: %s\n' "$name" >&2 ;;
    *FAIL*) exit 128 ;;
  esac
done
case "$*" in *YMODEM*) printf 'Bytes Sent:    128   BPS:63\nSending: \n' >&2 ;; esac
printf '\r\r\nTransfer complete\n' >&2
FAKE
chmod +x "$FAKE/sz"
for f in game.zip tools.arj YMODEM.ZIP F01.BIN F02.BIN SKIP.ZIP FAIL.ZIP dir/a.txt dir/b.txt \
  dir/deeper/c.txt $'esc\e]0;PWNED\a.zip'; do
  printf 'x' >"$UP/$f"
done

# run_hslink LIST_TEXT [ARGS...]: HSLINK.EXE in C:\BBS with LIST_TEXT as Send.lst (when not
# "-") and ARGS (default @Send.lst); sets out (what it printed), status and args (the files sz
# got, as paths below C:).
run_hslink() {
  local text="$1"
  shift
  rm -f "$WORK/Send.lst" "$E2E_ROOT/sz.args"
  [ "$text" = - ] || printf '%s' "$text" >"$WORK/Send.lst"
  [ $# -gt 0 ] || set -- @Send.lst
  out="$(cd "$WORK" && env -u TMUX -u STY ZORVAN_DRIVES="C=$C" SZ_ARGS="$E2E_ROOT/sz.args" \
    PATH="$FAKE:/usr/bin:/bin" ${RUN_ENV:-} "$DOS/HSLINK.EXE" "$@" </dev/null 2>&1)"
  status=$?
  args=""
  if [ -e "$E2E_ROOT/sz.args" ]; then
    args="$(sed -n '/^--$/,$p' "$E2E_ROOT/sz.args" | sed '1d' | sed "s|^$C||" | tr '\n' ' ')"
  fi
}

# TestCase: the list's text | the files sz gets | status | a line the output holds.
cases=(
  $'C:\\UP\\GAME.ZIP\r\nC:\\UP\\GONE.ZIP\r\n|/up/game.zip |1|HSLINK.EXE: 1 sent, 0 skipped by the receiver, 0 failed, 1 missing'
  $'C:\\UP\\GAME.ZIP\r\nC:\\UP\\GONE.ZIP\r\n|/up/game.zip |1|HSLINK.EXE: C:\\UP\\GONE.ZIP does not exist; not sent'
  $'C:\\UP\\GAME.ZIP\r\n\r\nC:\\UP\\TOOLS.ARJ|/up/game.zip /up/tools.arj |0|HSLINK.EXE: 2 sent, 0 skipped by the receiver, 0 failed, 0 missing'
  $'C:\\UP\\GAME.ZIP\rC:\\UP\\TOOLS.ARJ\x1aC:\\UP\\F01.BIN\r\n|/up/game.zip /up/tools.arj |0|HSLINK.EXE: 2 sent, 0 skipped by the receiver, 0 failed, 0 missing'
  $'C:\\UP\\YMODEM.ZIP\r\nC:\\UP\\GAME.ZIP\r\n|/up/YMODEM.ZIP /up/game.zip |0|HSLINK.EXE: 2 sent, 0 skipped by the receiver, 0 failed, 0 missing'
  $'C:\\UP\\SKIP.ZIP\r\nC:\\UP\\GAME.ZIP\r\n|/up/SKIP.ZIP /up/game.zip |1|HSLINK.EXE: 1 sent, 1 skipped by the receiver, 0 failed, 0 missing'
  $'C:\\UP\\GAME.ZIP\r\nC:\\UP\\FAIL.ZIP\r\nC:\\UP\\TOOLS.ARJ\r\n|/up/game.zip /up/FAIL.ZIP /up/tools.arj |1|HSLINK.EXE: 1 sent, 0 skipped by the receiver, 2 failed, 0 missing'
  $'C:\\UP\\F0*.BIN\r\nC:\\UP\\F01.BIN\r\nc:\\up\\f0?.bin\r\n|/up/F01.BIN /up/F02.BIN |0|HSLINK.EXE: 2 sent, 0 skipped by the receiver, 0 failed, 0 missing'
  $'C:\\UP\\DIR\r\nC:\\UP\\DIR\\A.TXT\r\n|/up/dir/a.txt /up/dir/b.txt |0|HSLINK.EXE: sending 2 file(s) with ZMODEM over this terminal; start the receive in your terminal program'
  $'C:\\UP\\*.RAR\r\nC:\\UP\\EMPTY\r\nC:\\UP\\GAME.ZIP\r\n|/up/game.zip |1|HSLINK.EXE: C:\\UP\\EMPTY matches no file; not sent'
  $'C:\\UP\\*.RAR\r\n||2|HSLINK.EXE: nothing to send (1 missing)'
  $'C:\\UP\\ESC*.ZIP\r\nC:\\UP\\X\e[2J\x9b\xc2\x85\xc3\xa9.ZIP\r\n|/up/esc\e]0;PWNED\a.zip |1|HSLINK.EXE: C:\\UP\\X\\x1b[2J\\x9b\\xc2\\x85\xc3\xa9.ZIP does not exist; not sent'
  $'\r\n\r\n||2|HSLINK.EXE: nothing to send (0 missing)'
)
for c in "${cases[@]}"; do
  IFS='|' read -r want_args want_status want_line <<<"${c#*|}"
  run_hslink "${c%%|*}"
  what="list $(printf '%q' "${c%%|*}")"
  expect_eq "$what: files to sz" "$want_args" "$args"
  expect_eq "$what: exit status" "$want_status" "$status"
  grep -qxF -- "$want_line" <<<"$out" || fail "$what: no line [$want_line] in [$out]"
  grep -q $'[\x01-\x09\x0b-\x1f\x7f]' <<<"$out" && fail "$what: a control byte printed: $(printf '%q' "$out")"
done

# Arguments and settings.
run_hslink - @NONE.LST
expect_eq "missing list: status" 2 "$status"
expect_eq "missing list" "HSLINK.EXE: the send list NONE.LST does not exist" "$out"
run_hslink - 'C:\UP\GAME.ZIP' 'C:\UP\DIR\B.TXT'
expect_eq "files as arguments" "/up/game.zip /up/dir/b.txt " "$args"
run_hslink - --help
expect_eq "--help: nothing sent" "" "$args"
grep -q '^Usage: HSLINK.EXE @LIST | FILE...$' <<<"$out" || fail "--help: no usage in [$out]"
run_hslink - --version
expect_eq "--version" "HSLINK.EXE 1.02" "$out"
expect_eq "FHSLINK.EXE --version" "FHSLINK.EXE 1.02" "$(PATH=/usr/bin:/bin "$DOS/FHSLINK.EXE" --version)"
grep -q '^Usage: FHSLINK.EXE' <<<"$(PATH=/usr/bin:/bin "$DOS/FHSLINK.EXE" --help)" || fail "FHSLINK.EXE --help"

printf 'resume = no\r\n' >"$WORK/HSLINK.CFG"
run_hslink $'C:\\UP\\GAME.ZIP\r\n'
grep -qx -- --resume "$E2E_ROOT/sz.args" && fail "resume = no: sz got --resume"
printf 'resume = YES\r\n' >"$WORK/HSLINK.CFG"
run_hslink $'C:\\UP\\GAME.ZIP\r\n'
grep -qx -- --resume "$E2E_ROOT/sz.args" || fail "resume = YES: sz got no --resume"
printf 'line = C:\\UP\\GAME.ZIP\r\n' >"$WORK/HSLINK.CFG"
run_hslink $'C:\\UP\\GAME.ZIP\r\n'
expect_eq "a line that is no device: status" 2 "$status"
expect_eq "a line that is no device" 'HSLINK.EXE: the line C:\UP\GAME.ZIP in HSLINK.CFG is not a device' "$out"
rm "$WORK/HSLINK.CFG"

# Inside tmux or screen on the terminal line: one line that says why it will not arrive.
for var in TMUX STY; do
  RUN_ENV="$var=x" run_hslink $'C:\\UP\\GAME.ZIP\r\n'
  grep -q '^HSLINK.EXE: tmux or GNU screen runs here and does not pass ZMODEM on' <<<"$out" ||
    fail "$var set: no hint in [$out]"
done
run_hslink $'C:\\UP\\GAME.ZIP\r\n'
grep -q 'tmux' <<<"$out" && fail "no multiplexer: a hint all the same [$out]"
true
