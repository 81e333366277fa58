#!/usr/bin/env bash
# scripts/make-demo, which scripts/run calls: by default a demo folder of the user's own
# ($XDG_RUNTIME_DIR/zorvan-demo, else zorvan-demo-USER in the temporary folder), so a second
# user on the machine gets one too; a folder it made is made anew; one it did not make, one
# of another user or one it cannot remove is left alone with one line naming ZORVAN_DEMO_DIR.
# No tmux.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
MAKE_DEMO="$(cd "$E2E_DIR/../.." && pwd)/scripts/make-demo"
tmp="$E2E_ROOT/tmp"
mkdir -p "$tmp"
chmod 1777 "$tmp"
chmod 755 "$E2E_ROOT"

# make_demo [VAR=value...] [-- FOLDER]: runs make-demo in a clean environment; its output goes
# to $E2E_ROOT/out and $E2E_ROOT/err, its exit code is printed.
make_demo() {
  local envs=() status=0
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  env -i PATH="$PATH" HOME="$tmp" TMPDIR="$tmp" "${envs[@]}" "$MAKE_DEMO" "$@" \
    >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" </dev/null || status=$?
  echo "$status"
}
# expect_refused WHAT: make-demo failed with one line on stderr that names ZORVAN_DEMO_DIR.
expect_refused() {
  expect_eq "$1: lines on stderr" 1 "$(wc -l <"$E2E_ROOT/err")"
  grep -q ZORVAN_DEMO_DIR "$E2E_ROOT/err" || fail "$1: said [$(cat "$E2E_ROOT/err")]"
}

me="$(id -un)"
expect_eq "exit code, default folder" 0 "$(make_demo)"
expect_eq "default folder" "$tmp/zorvan-demo-$me" "$(cat "$E2E_ROOT/out")"
[ -f "$tmp/zorvan-demo-$me/files/GAME.ZIP" ] || fail "no GAME.ZIP in the demo folder"
[ -f "$tmp/zorvan-demo-$me/ZORVAN.CFG" ] || fail "no ZORVAN.CFG in the demo folder"

# Made anew: what was put in it is gone.
touch "$tmp/zorvan-demo-$me/left-over"
expect_eq "exit code, made anew" 0 "$(make_demo)"
[ ! -e "$tmp/zorvan-demo-$me/left-over" ] || fail "the demo folder was not made anew"

# ZORVAN_DEMO_DIR, then XDG_RUNTIME_DIR, pick the folder.
expect_eq "exit code, ZORVAN_DEMO_DIR" 0 "$(make_demo "ZORVAN_DEMO_DIR=$tmp/mine")"
expect_eq "folder from ZORVAN_DEMO_DIR" "$tmp/mine" "$(cat "$E2E_ROOT/out")"
mkdir -p "$E2E_ROOT/run"
expect_eq "exit code, XDG_RUNTIME_DIR" 0 "$(make_demo "XDG_RUNTIME_DIR=$E2E_ROOT/run")"
expect_eq "folder in XDG_RUNTIME_DIR" "$E2E_ROOT/run/zorvan-demo" "$(cat "$E2E_ROOT/out")"

# A folder make-demo did not make is never touched.
mkdir -p "$tmp/other"
echo keep >"$tmp/other/mine.txt"
expect_eq "exit code, not a demo folder" 1 "$(make_demo -- "$tmp/other")"
expect_refused "not a demo folder"
expect_file_eq "a folder make-demo did not make" "$tmp/other/mine.txt" $'keep\n'

# As an ordinary user: a demo folder that cannot be removed whole (root removes any).
# As root: nobody, a second user, gets a demo folder of its own, and the demo folder of
# another user is refused in one line.
if [ "$(id -u)" != 0 ]; then
  chmod 555 "$tmp/mine/files"
  expect_eq "exit code, cannot be removed" 1 "$(make_demo -- "$tmp/mine")"
  expect_refused "a folder that cannot be removed"
  chmod 755 "$tmp/mine/files"
else
  as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  # A copy nobody can reach, wherever the checkout lies (a clone in a 0700 folder too).
  cp "$MAKE_DEMO" "$E2E_ROOT/make-demo"
  chmod 755 "$E2E_ROOT/make-demo"
  status=0
  "${as_nobody[@]}" env -i PATH="$PATH" HOME="$tmp" TMPDIR="$tmp" "$E2E_ROOT/make-demo" \
    >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" </dev/null || status=$?
  expect_eq "exit code, a second user" 0 "$status"
  expect_eq "the second user's folder" "$tmp/zorvan-demo-nobody" "$(cat "$E2E_ROOT/out")"
  status=0
  "${as_nobody[@]}" env -i PATH="$PATH" HOME="$tmp" TMPDIR="$tmp" "$E2E_ROOT/make-demo" \
    "$tmp/zorvan-demo-$me" >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" </dev/null || status=$?
  expect_eq "exit code, another user's folder" 1 "$status"
  expect_refused "another user's folder"
  [ -f "$tmp/zorvan-demo-$me/files/GAME.ZIP" ] || fail "another user's folder was emptied"
fi
