#!/usr/bin/env bash
# HSLINK.EXE over a device line (a pty of socat with rz at its far end), on its own terminal
# (script): while a 20 MB file goes to a receiver that reads about 6 MB a second, one status
# line under the header tells file n of N, name, bytes, rate and time left, refreshed in
# place. The line is cut midway; the next run sends only the rest (the bytes on the line are
# counted) and the file arrives whole.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
DOS="$(dirname "$ZORVAN")/dos"
RECV="$E2E_ROOT/received"
TTY="$E2E_ROOT/line"
mkdir -p "$RECV" "$C/up"
head -c 20000000 /dev/urandom >"$C/up/big.bin"
printf 'line = %s\r\npause = no\r\nwait = 10\r\n' "$TTY" >"$WORK/HSLINK.CFG"
# The slow receiver notes rz's process id, so that the cut ends rz itself.
cat >"$E2E_ROOT/slow-rz" <<SLOW
#!/bin/bash
perl -e '\$| = 1; while (sysread(STDIN, \$b, 65536)) { syswrite(STDOUT, \$b); select(undef, undef, undef, 0.01) }' | rz -y &
echo \$! >"$E2E_ROOT/rz.pid"
wait
SLOW
chmod +x "$E2E_ROOT/slow-rz"

# receiver RZ [SOCAT OPTIONS]: socat's pty at $TTY with RZ on its far end, in the background.
receiver() {
  local rz="$1"
  shift
  rm -f "$TTY"
  (cd "$RECV" && exec socat "$@" "PTY,link=$TTY,raw,echo=0" EXEC:"$rz") >/dev/null \
    2>>"$E2E_ROOT/socat.log" &
  socat_pid=$!
  e2e_until "the pty of socat" test -c "$TTY"
}
hslink() {
  (cd "$WORK" && ZORVAN_DRIVES="C=$C" PATH=/usr/bin:/bin \
    script -qec "$DOS/HSLINK.EXE 'C:\\UP\\BIG.BIN'" /dev/null) >"$E2E_ROOT/out" 2>&1
}
stop_receiver() {
  local rc=$?
  kill "$socat_pid" 2>/dev/null
  (exit $rc)
  e2e_end
}
trap stop_receiver EXIT

receiver "$E2E_ROOT/slow-rz"
_half_there() { [ "$(stat -c %s "$RECV/big.bin" 2>/dev/null || echo 0)" -ge 8000000 ]; }
(e2e_until "half of big.bin" _half_there && kill "$(cat "$E2E_ROOT/rz.pid")") &
hslink
wait $!
kill "$socat_pid" && wait "$socat_pid"
out="$(tr '\r' '\n' <"$E2E_ROOT/out")"
grep -qF 'HSLINK.EXE: 0 sent, 0 skipped by the receiver, 1 failed, 0 missing' <<<"$out" ||
  fail "the cut transfer: [$out]"
status_lines="$(grep -aoE '^File 1 of 1: big\.bin  [0-9]+ of 20000000 bytes  [0-9]+ KB/s  [0-9:]+ left' <<<"$out" | sort -u)"
[ "$(wc -l <<<"$status_lines")" -ge 2 ] || fail "fewer than two status lines: [$out]"
first="$(grep -ac 'File 1 of 1' "$E2E_ROOT/out")"
expect_eq "status lines in place (one line of output)" 1 "$first"
part="$(stat -c %s "$RECV/big.bin")"
[ "$part" -lt 20000000 ] || fail "the cut left the whole file"

receiver "rz -y" -r "$E2E_ROOT/line-bytes"
hslink
grep -qF 'HSLINK.EXE: 1 sent, 0 skipped by the receiver, 0 failed, 0 missing' "$E2E_ROOT/out" ||
  fail "the resumed transfer: [$(cat "$E2E_ROOT/out")]"
wait "$socat_pid"
cmp -s "$C/up/big.bin" "$RECV/big.bin" || fail "big.bin not whole after the second run"
sent="$(stat -c %s "$E2E_ROOT/line-bytes")"
# The rest with ZMODEM's framing (a few per cent), far from the whole 20 MB.
[ "$sent" -lt $(((20000000 - part) * 11 / 10)) ] ||
  fail "the second run sent $sent bytes for the $((20000000 - part)) missing"
