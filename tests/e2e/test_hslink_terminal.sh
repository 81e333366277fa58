#!/usr/bin/env bash
# HSLINK.EXE over its own terminal: the far end of the pty plays the user's terminal program,
# rz receiving the file, which then repeats its ZFIN as a receiver that missed sz's "OO" does.
# Each repeat gets its "OO", none of it answers the pause (the result stays until a real key)
# and none of it is echoed back.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
DOS="$(dirname "$ZORVAN")/dos"
RECV="$E2E_ROOT/received"
mkdir -p "$RECV" "$C/up"
head -c 200000 /dev/urandom >"$C/up/game.zip"
printf 'C:\\UP\\GAME.ZIP\r\n' >"$WORK/Send.lst"

# The terminal program: rz; once sz has ended, three ZFINs half a second apart; then what
# HSLINK.EXE writes goes to "seen"; once the pause shows, a second more, a note whether
# HSLINK.EXE is still there, and the key.
cat >"$E2E_ROOT/terminal" <<'TERMINAL'
#!/usr/bin/env bash
cd "$RECV" && rz -y 2>"$ROOT/rz.log"
for _ in $(seq 100); do
  [ -e "$ROOT/sz-gone" ] && break
  sleep 0.1
done
for _ in 1 2 3; do
  printf '**\x18B0800000000022d\r\x8a'
  sleep 0.5
done
cat <&0 >"$ROOT/seen" &
for _ in $(seq 100); do
  grep -q 'press any key' "$ROOT/seen" && break
  sleep 0.1
done
sleep 1
if [ -e "$ROOT/done" ]; then echo gone >"$ROOT/at-key"; else echo waiting >"$ROOT/at-key"; fi
printf x
sleep 2
TERMINAL
chmod +x "$E2E_ROOT/terminal"
# sz as HSLINK.EXE finds it: the real one, then a note that it has ended.
mkdir -p "$E2E_ROOT/bin"
printf '#!/bin/sh\n/usr/bin/sz "$@"\nrc=$?\ntouch %q\nexit $rc\n' "$E2E_ROOT/sz-gone" >"$E2E_ROOT/bin/sz"
chmod +x "$E2E_ROOT/bin/sz"
cat >"$E2E_ROOT/hslink" <<HSLINK
#!/usr/bin/env bash
cd "$WORK" && ZORVAN_DRIVES="C=$C" PATH="$E2E_ROOT/bin:/usr/bin:/bin" "$DOS/HSLINK.EXE" @Send.lst
echo "\$?" >"$E2E_ROOT/done"
HSLINK
chmod +x "$E2E_ROOT/hslink"

env -u TMUX -u STY RECV="$RECV" ROOT="$E2E_ROOT" timeout 60 \
  socat EXEC:"$E2E_ROOT/hslink",pty,setsid,ctty,stderr EXEC:"$E2E_ROOT/terminal" 2>"$E2E_ROOT/socat.log"
cmp -s "$C/up/game.zip" "$RECV/game.zip" || fail "game.zip not received byte for byte"
expect_eq "HSLINK.EXE at the key" waiting "$(cat "$E2E_ROOT/at-key" 2>/dev/null)"
expect_eq "exit status" 0 "$(cat "$E2E_ROOT/done" 2>/dev/null)"
seen="$(tr -d '\r' <"$E2E_ROOT/seen")"
grep -qxF 'HSLINK.EXE: 1 sent, 0 skipped by the receiver, 0 failed, 0 missing' <<<"$seen" ||
  fail "no result line in [$seen]"
first="$(head -n 1 <<<"$seen")"
[[ $first == OOOOOO* ]] || fail "no OO for each repeated ZFIN: [$first]"
grep -q 'B08' <<<"$seen" && fail "a ZFIN was echoed: [$seen]"
true
