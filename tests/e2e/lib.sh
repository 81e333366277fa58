# shellcheck shell=bash
# Harness for the end-to-end tests: each test gets a private tmux server (80 x 25, no status
# line), a private folder mapped as drive C:, and stand-in outside programs that record how
# they were called. Source it, then call e2e_begin "$@" with the paths of zorvan and zorpik.
#
# Folder layout of one test ($E2E_ROOT):
#   c/        drive C: (ZORVAN_DRIVES=C=$E2E_ROOT/c)
#   c/bbs     the working folder the programs start in (C:\BBS)
#   c/bin     stand-ins, first on PATH (C:\BIN)
#   log/      what the stand-ins recorded: <name>.args (arguments of the last call, one a
#             line), <name>.calls (one line per call), <name>.cwd; bells (one line per bell)
#   exit      "EXIT:<code>" once the program has ended
#   alone/    a copy of zorvan with no shipped DOS-named programs beside it (see e2e_start)

set -u

E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_TIMEOUT="${E2E_TIMEOUT:-10}"
E2E_FAILED=0

e2e_begin() {
  if [ $# -lt 2 ]; then
    echo "usage: $0 <path to zorvan> <path to zorpik>" >&2
    exit 2
  fi
  # shellcheck disable=SC2034  # the tests that source this file start it
  ZORVAN="$(realpath "$1")"
  ZORPIK="$(realpath "$2")"
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE TMUX
  E2E_ROOT="$(mktemp -d "${TMPDIR:-/tmp}/zv-e2e.XXXXXX")"
  E2E_SOCK="zv-e2e-$$-$RANDOM"
  C="$E2E_ROOT/c"
  WORK="$C/bbs"
  BIN="$C/bin"
  LOG="$E2E_ROOT/log"
  mkdir -p "$WORK" "$BIN" "$LOG"
  trap e2e_end EXIT
  for p in hslink fhslink hsconfig zorpik q; do e2e_standin "$p"; done
}

e2e_end() {
  local rc=$?
  tmux -L "$E2E_SOCK" kill-server 2>/dev/null
  chmod -R u+rwX "$E2E_ROOT" 2>/dev/null  # folders a test locked are emptied too
  rm -rf "$E2E_ROOT"
  if [ "$rc" = 0 ]; then
    echo "PASS: $(basename "$0")"
  elif [ "$rc" = 77 ]; then
    : # e2e_skip said why
  elif [ "$E2E_FAILED" = 0 ]; then
    echo "FAIL: $(basename "$0") stopped with exit code $rc" >&2
  fi
}

tmx() { tmux -L "$E2E_SOCK" -f /dev/null "$@"; }

# e2e_skip REASON: ends the test as skipped (exit code 77, which ctest counts as a skip).
e2e_skip() {
  echo "SKIP: $(basename "$0"): $*"
  exit 77
}

# fail MESSAGE: prints the message and the screen, ends the test.
fail() {
  E2E_FAILED=1
  echo "FAIL: $*" >&2
  if tmx has-session -t zv 2>/dev/null; then
    echo "---- screen ----" >&2
    tmx capture-pane -p -t zv >&2
    echo "----------------" >&2
  fi
  exit 1
}

# ---- stand-ins ----------------------------------------------------------------------------

# e2e_standin NAME: an executable C:\BIN\NAME that records its call and prints it. It waits
# for one key when $LOG/NAME.hold exists, so that a test can look at the screen meanwhile.
e2e_standin() {
  local name="$1"
  rm -f "$BIN/$name"
  cat >"$BIN/$name" <<EOF
#!/bin/bash
printf '%s\n' "\$@" >"$LOG/$name.args"
pwd >"$LOG/$name.cwd"
echo call >>"$LOG/$name.calls"
echo "$name stand-in called with: \$*"
if [ -e "$LOG/$name.hold" ]; then
  echo "$name stand-in waits for a key"
  IFS= read -rsn1 _
fi
exit 0
EOF
  chmod +x "$BIN/$name"
}

# e2e_real_tagger: C:\BIN\zorpik is the built tagger.
e2e_real_tagger() { rm -f "$BIN/zorpik" && ln -s "$ZORPIK" "$BIN/zorpik"; }

# e2e_config FOSSIL EDITOR MODE SENDDIR [FOLDER]: writes ZORVAN.CFG (CR LF lines).
e2e_config() {
  printf '%s\r\n' "$1" "$2" "$3" "$4" >"${5:-$WORK}/ZORVAN.CFG"
}

# Number of calls a stand-in got so far.
e2e_calls() { if [ -e "$LOG/$1.calls" ]; then wc -l <"$LOG/$1.calls"; else echo 0; fi; }

# ---- starting a program -------------------------------------------------------------------

# e2e_start [VAR=value ...] -- PROGRAM [ARGS...]: starts the program in C:\BBS inside a fresh
# 80 x 25 tmux pane (TERM=tmux-256color, LANG=C.UTF-8, PATH=C:\BIN first). When it ends its
# exit code goes to $E2E_ROOT/exit and a plain shell takes over the terminal. $E2E_CWD, when
# set, is the host folder to start in instead of C:\BBS.
# Under the harness's drive map (C: alone) zorvan would map its shipped programs on a free
# drive, and they would answer in place of the stand-ins: $ZORVAN (as the program or an
# argument) is then a copy with none beside it. A test that sets ZORVAN_DRIVES itself gets
# the built zorvan and, where its map or the free drive holds them, the shipped programs.
e2e_start() {
  local envs=() own_map=""
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in ZORVAN_DRIVES=*) own_map=1 ;; esac
    envs+=("$1")
    shift
  done
  [ "${1:-}" = "--" ] && shift
  if [ -z "$own_map" ]; then
    if [ ! -x "$E2E_ROOT/alone/zorvan" ]; then
      mkdir -p "$E2E_ROOT/alone" && cp "$ZORVAN" "$E2E_ROOT/alone/zorvan" || fail "cannot copy zorvan"
    fi
    local args=() a
    for a in "$@"; do
      if [ "$a" = "$ZORVAN" ]; then args+=("$E2E_ROOT/alone/zorvan"); else args+=("$a"); fi
    done
    set -- "${args[@]}"
  fi
  rm -f "$E2E_ROOT/exit"
  {
    echo '#!/bin/bash'
    printf 'cd %q || exit 99\n' "${E2E_CWD:-$WORK}"
    printf 'export PATH=%q\n' "$BIN:/usr/local/bin:/usr/bin:/bin"
    printf 'export ZORVAN_DRIVES=%q\n' "C=$C"
    echo 'export TERM=tmux-256color LANG=C.UTF-8 SHELL=/bin/sh PS1="$ "'
    echo 'unset LC_ALL LC_CTYPE LC_MESSAGES COMSPEC ZORVAN_NOMOUSE'
    for e in "${envs[@]}"; do printf 'export %q\n' "$e"; done
    printf '%q ' "$@"
    echo
    printf 'echo "EXIT:$?" >%q\n' "$E2E_ROOT/exit"
    echo 'exec /bin/sh'
  } >"$E2E_ROOT/run.sh"
  chmod +x "$E2E_ROOT/run.sh"
  if ! tmx has-session -t zv 2>/dev/null; then
    tmx new-session -d -x 80 -y 25 -s zv 'sleep 100000' \; \
      set -g status off \; set -g default-terminal tmux-256color \; \
      set -g bell-action any \; set -g monitor-bell on \; \
      set-hook -g alert-bell "run-shell 'echo bell >>$LOG/bells'" ||
      fail "cannot start tmux"
  fi
  tmx respawn-pane -k -t zv "$E2E_ROOT/run.sh"
}

# ---- input --------------------------------------------------------------------------------

# e2e_keys KEY...: tmux key names (Escape, F4, PPage, Enter) or literal text with -l.
e2e_keys() { tmx send-keys -t zv "$@"; }

# e2e_hex BYTE...: raw bytes in hex.
e2e_hex() { tmx send-keys -t zv -H "$@"; }

# e2e_text TEXT: types the text literally.
e2e_text() { tmx send-keys -t zv -l "$1"; }

# SGR mouse reports (1-based column and row). Button 0 left, 1 middle, 2 right.
e2e_mouse_press() { tmx send-keys -t zv -l $'\e'"[<${3:-0};$1;$2M"; }
e2e_mouse_release() { tmx send-keys -t zv -l $'\e'"[<${3:-0};$1;$2m"; }
e2e_mouse_move() { tmx send-keys -t zv -l $'\e'"[<35;$1;$2M"; }
e2e_click() {
  e2e_mouse_press "$1" "$2" "${3:-0}"
  e2e_mouse_release "$1" "$2" "${3:-0}"
}

# ---- reading the screen -------------------------------------------------------------------

# The screen as 25 lines of 80 characters.
e2e_screen() {
  tmx capture-pane -p -N -t zv | head -n 25 | while IFS= read -r line; do
    printf '%-80s\n' "$line"
  done
}

# e2e_row N: row N (1-based), 80 characters.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_cells COL ROW LEN: LEN characters from (COL,ROW).
e2e_cells() {
  local line
  line="$(e2e_row "$2")"
  printf '%s' "${line:$(($1 - 1)):$3}"
}

# e2e_attr COL ROW: the DOS colours of a cell as "fg/bg" (15/4 is white on red).
e2e_attr() {
  tmx capture-pane -e -p -t zv | perl "$E2E_DIR/screen_colours.pl" "$1" "$2"
}

# e2e_pane FORMAT: a tmux format of the pane (#{cursor_x}, #{alternate_on}, ...).
e2e_pane() { tmx display -p -t zv "$1"; }

# ---- waiting (bounded polls, never a long sleep) ------------------------------------------

# e2e_until DESCRIPTION COMMAND...: runs the command until it succeeds; fails after the
# timeout with the description.
e2e_until() {
  local what="$1"
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then fail "timed out after ${E2E_TIMEOUT}s waiting for $what"; fi
    sleep 0.05
  done
}

_screen_has() { e2e_screen | grep -qF -- "$1"; }
_screen_lacks() { ! e2e_screen | grep -qF -- "$1"; }
_cells_are() { [ "$(e2e_cells "$1" "$2" "${#3}")" = "$3" ]; }

e2e_wait_text() { e2e_until "\"$1\" on the screen" _screen_has "$1"; }
e2e_wait_gone() { e2e_until "\"$1\" to leave the screen" _screen_lacks "$1"; }
e2e_wait_cells() { e2e_until "\"$3\" at ($1,$2)" _cells_are "$1" "$2" "$3"; }
e2e_wait_file() { e2e_until "file $1" test -e "$1"; }
_attr_is() { [ "$(e2e_attr "$1" "$2")" = "$3" ]; }
_pane_is() { [ "$(e2e_pane "$1")" = "$2" ]; }
# e2e_wait_attr COL ROW FG/BG: until the cell has those colours.
e2e_wait_attr() { e2e_until "colours $3 at ($1,$2)" _attr_is "$1" "$2" "$3"; }
# e2e_wait_pane FORMAT VALUE: until the tmux format of the pane reads VALUE. tmux reads the
# program's output on its own time, so even after the program ended its last bytes may not
# have reached the pane yet.
e2e_wait_pane() { e2e_until "$1 to read $2" _pane_is "$1" "$2"; }
_calls_at_least() { [ "$(e2e_calls "$1")" -ge "$2" ]; }
e2e_wait_calls() { e2e_until "$2 call(s) of the $1 stand-in" _calls_at_least "$1" "$2"; }

# e2e_wait_exit: waits for the program to end and prints its exit code.
# The shell makes the file before it writes the line: the wait is for the line.
_exit_written() { grep -q '^EXIT:' "$E2E_ROOT/exit" 2>/dev/null; }
e2e_wait_exit() {
  e2e_until "the program's exit code" _exit_written
  sed -n 's/^EXIT://p' "$E2E_ROOT/exit"
}

# e2e_bells: bells rung in the pane so far.
e2e_bells() { if [ -e "$LOG/bells" ]; then wc -l <"$LOG/bells"; else echo 0; fi; }

# ---- checks -------------------------------------------------------------------------------

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  if [ "$2" != "$3" ]; then
    fail "$1: expected [$2], got [$3]"
  fi
}

# expect_menu_rows WHAT EXPECTED-SCREEN ACTUAL-SCREEN: the 25 rows alike, except the clock's
# own cells (row 3 from column 55), which tick.
expect_menu_rows() {
  local row want got
  for row in $(seq 1 25); do
    want="$(sed -n "${row}p" <<<"$2")"
    got="$(sed -n "${row}p" <<<"$3")"
    if [ "$row" = 3 ]; then
      want="${want:0:54}"
      got="${got:0:54}"
    fi
    expect_eq "$1 row $row" "$want" "$got"
  done
}

# expect_file_eq WHAT FILE EXPECTED-CONTENT (compared byte for byte; CR shown as \r)
expect_file_eq() {
  local got
  got="$(cat -A "$2" 2>/dev/null || echo '<missing>')"
  local want
  want="$(printf '%s' "$3" | cat -A)"
  if [ "$got" != "$want" ]; then
    fail "$1: $2 should read [$want] but reads [$got]"
  fi
}

# expect_usable_terminal: after the program ended, the shell in the pane echoes what is typed
# and runs it, the pane is off the alternate screen and no mouse reports are asked for.
expect_usable_terminal() {
  e2e_wait_pane '#{mouse_any_flag}' 0
  e2e_wait_pane '#{alternate_on}' 0
  e2e_text 'echo "flags=$(stty -a | tr " " "\n" | grep -cx -e echo -e icanon):usable-$((40+2))"'
  e2e_keys Enter
  e2e_wait_text "flags=2:usable-42"
}
