#!/usr/bin/env bash
# An extractor's output goes to the null device, its error output too, and the screen stays
# as it is around it: nothing it writes reaches the terminal. Ctrl-C still ends one that
# hangs, and the pass goes on with the next question.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_config N Q.EXE 1 'C:\BBS'

mkdir -p "$C/up"
: >"$C/up/HANGS.ZIP"
: >"$C/up/TALKS.ZIP"
printf 'C:\\UP\\HANGS.ZIP\r\nC:\\UP\\TALKS.ZIP\r\n' >"$WORK/Send.lst"
cat >"$BIN/PKUNZIP.EXE" <<EOF
#!/bin/bash
echo "OUT-OF-PKUNZIP \$1"
echo "ERR-OF-PKUNZIP \$1" >&2
case "\$1" in
  *HANGS*) echo \$\$ >"$LOG/hangs.pid"; exec sleep 60 ;;
esac
exit 1
EOF
chmod +x "$BIN/PKUNZIP.EXE"

e2e_start -- "$ZORVAN"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys f
e2e_wait_file "$LOG/hangs.pid"
sleep 0.5 # what it wrote has had time to reach the screen
expect_eq "the hanging extractor's words on the screen" "" "$(e2e_screen | grep -F -- '-OF-PKUNZIP')"
e2e_keys C-c
e2e_wait_text "Writing Description for C:\\UP\\HANGS.ZIP!"
expect_eq "the extractor's words on the screen" "" "$(e2e_screen | grep -F -- '-OF-PKUNZIP')"
e2e_keys n
e2e_wait_text "Writing Description for C:\\UP\\TALKS.ZIP!"
expect_eq "the extractor's words on the screen" "" "$(e2e_screen | grep -F -- '-OF-PKUNZIP')"
e2e_keys n
e2e_wait_text "[H] Configure Zorvan"
e2e_keys Escape
expect_eq "exit code" 0 "$(e2e_wait_exit)"
expect_usable_terminal
