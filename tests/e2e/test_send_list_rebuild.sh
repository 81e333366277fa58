#!/usr/bin/env bash
# O rebuilds the send list only by putting a whole new list in its place: under a file-size
# limit the list would pass, two runs of O each say so and the list keeps every byte; TERM or
# a hang-up during O's pauses ends zorvan at once (exit 1, terminal given back) with the new
# list whole; TERM while an extractor runs reaches what the extractor started in a process
# group of its own.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'

zorvan_pid() { pgrep -x -P "$(e2e_pane '#{pane_pid}')" zorvan; }
# Gone, or a zombie left for whoever reaps it.
ended() { case "$(ps -o stat= -p "$1" 2>/dev/null)" in '' | Z*) return 0 ;; esac; return 1; }

list=""
for i in $(seq 1 910); do list+="C:\\UP\\FILE$i.ZIP"$'\r\n'; done
printf '%s' "$list" >"$WORK/Send.lst"
e2e_start -- prlimit --fsize="$(wc -c <"$WORK/Send.lst")" -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
for run in 1 2; do
  e2e_keys o
  e2e_wait_text "Cannot write to C:\\BBS\\SEND.LST!"
  e2e_wait_text "The send list is kept as it was."
  expect_file_eq "send list after O number $run" "$WORK/Send.lst" "$list"
  e2e_keys x
  e2e_wait_text "[H] Configure Zorvan"
done
expect_eq "files in C:\\BBS" "Send.lst ZORVAN.CFG" "$(cd "$WORK" && echo *)"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"

# 3000 entries take five minutes of pauses; the signal is obeyed at once (the wait allows 10 s).
list=""
for i in $(seq 1 3000); do list+="C:\\UP\\FILE$i.ZIP"$'\r\n'; done
for sig in TERM HUP; do
  printf '%s' "$list" >"$WORK/Send.lst"
  rm -f "$WORK"/*.DOZ
  e2e_start -- "$ZORVAN"
  e2e_wait_text "[H] Configure Zorvan"
  pid="$(zorvan_pid)" || fail "zorvan is not running"
  e2e_keys o
  e2e_until "the DOZ file to be made" bash -c "compgen -G '$WORK/*.DOZ' >/dev/null"
  kill "-$sig" "$pid"
  e2e_until "zorvan to end on SIG$sig" ended "$pid"
  expect_eq "exit code after SIG$sig" 1 "$(e2e_wait_exit)"
  expect_usable_terminal
  doz="$(cd "$WORK" && echo ./*.DOZ)"
  expect_file_eq "send list after SIG$sig" "$WORK/Send.lst" "C:\\BBS\\${doz#./}"$'\r\n'"$list"
done

# An extractor whose tool runs under timeout, in a process group of its own.
mkdir -p "$C/up"
printf 'PK' >"$C/up/A.ZIP"
printf 'C:\\UP\\A.ZIP\r\n' >"$WORK/Send.lst"
cat >"$BIN/PKUNZIP.EXE" <<EOS
#!/bin/bash
timeout 60 bash -c 'echo \$\$ >"$LOG/sleeper.pid"; exec sleep 60'
EOS
chmod +x "$BIN/PKUNZIP.EXE"
e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
pid="$(zorvan_pid)" || fail "zorvan is not running"
e2e_keys f
e2e_wait_file "$LOG/sleeper.pid"
sleeper="$(cat "$LOG/sleeper.pid")"
kill -TERM "$pid"
expect_eq "exit code after SIGTERM in F" 1 "$(e2e_wait_exit)"
e2e_until "the extractor's tool to end" ended "$sleeper"
expect_usable_terminal
