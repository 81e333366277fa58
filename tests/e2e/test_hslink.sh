#!/usr/bin/env bash
# F4 with the real HSLINK.EXE: every file of the send list goes with ZMODEM (sz) over the pty
# named in HSLINK.CFG to rz at its other end (socat), byte for byte; a missing file is named
# and the rest still sent; a name with blanks, quotes and shell characters is one file and
# runs nothing; the result is printed and the shell then ends as after every transfer. A run
# that cannot start says why and waits for a key.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
BUILD="$(dirname "$ZORVAN")"
RECV="$E2E_ROOT/received"
TTY="$E2E_ROOT/line"
mkdir -p "$RECV" "$C/up/Sub Dir"

odd="a b;c&d|e\$(touch PWNED)\`touch PWNED\`'\"x.zip"
head -c 300000 /dev/urandom >"$C/up/game.zip"
head -c 70000 /dev/urandom >"$C/up/Sub Dir/$odd"
head -c 1 /dev/urandom >"$C/up/TINY.ARJ"
printf '%s\r\n' 'C:\UP\GAME.ZIP' '' "C:\\UP\\SUB DIR\\$odd" 'C:\UP\GONE.ZIP' 'C:\UP\TINY.ARJ' >"$WORK/Send.lst"
printf 'line = %s\r\nspeed = 38400\r\n' "$TTY" >"$WORK/HSLINK.CFG"
e2e_config N Q.EXE 1 'C:\BBS'

# The receiver: rz on the far end of a pty that socat makes.
bash -c 'cd "$1" && exec socat "PTY,link=$2,raw,echo=0" EXEC:"rz -y"' _ "$RECV" "$TTY" \
  2>"$E2E_ROOT/socat.log" &
socat_pid=$!
# stop_receiver: ends socat, then the harness's own end with the test's exit status.
stop_receiver() {
  local status=$?
  kill "$socat_pid" 2>/dev/null
  (exit "$status")
  e2e_end
}
trap stop_receiver EXIT
e2e_until "the pty of socat" test -c "$TTY"

# A line that is no device: the reason stays on the screen until a key.
printf 'line = %s\r\n' "$E2E_ROOT/nothing" >"$WORK/HSLINK.CFG"
e2e_start "ZORVAN_DRIVES=C=$C;D=$(dirname "$ZORVAN")" -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys F4
e2e_wait_text "HSLINK.EXE: press any key to go on..."
e2e_wait_text "HSLINK.EXE: the line $E2E_ROOT/nothing in HSLINK.CFG is not a device"
e2e_keys x
e2e_wait_exit >/dev/null
printf 'line = %s\r\nspeed = 38400\r\n' "$TTY" >"$WORK/HSLINK.CFG"

# Drive D: holds the build, so the folder of the DOS-named programs lies on a drive.
e2e_start "ZORVAN_DRIVES=C=$C;D=$BUILD" -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys F4
e2e_wait_text "skipped by the receiver"
expect_eq "title bar" "  Zorvan v1.02ß: HS/Link  " "$(e2e_cells 27 1 26)"
e2e_wait_text 'HSLINK.EXE: C:\UP\GONE.ZIP does not exist; not sent'
e2e_wait_text "HSLINK.EXE: 3 sent, 0 skipped by the receiver, 0 failed, 1 missing"
e2e_wait_text "HSLINK.EXE: press any key to go on..."
e2e_keys x
expect_eq "exit code after the transfer" 0 "$(e2e_wait_exit)"
expect_eq "stand-in never called" 0 "$(e2e_calls hslink)"

for f in "game.zip" "Sub Dir/$odd" "TINY.ARJ"; do
  cmp -s "$C/up/$f" "$RECV/$(basename "$f")" || fail "$f not received byte for byte"
done
expect_eq "files received" 3 "$(find "$RECV" -type f | wc -l)"
expect_eq "nothing run from a name" "" "$(find "$E2E_ROOT" -name PWNED)"
