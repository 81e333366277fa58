#!/usr/bin/env bash
# Building dos_programs alone, as scripts/run does beside the three programs, builds what
# each link in dos/ points to (zv-extract under the extractor names, zorpik, zorpath), so
# that no DOS-named program of the demo is a dangling link. A fresh tree. No tmux.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
SRC="$(cd "$E2E_DIR/../.." && pwd)"
FRESH="$E2E_ROOT/build"

cmake -S "$SRC" -B "$FRESH" -DZV_TESTS=OFF >"$E2E_ROOT/build.log" 2>&1 &&
  cmake --build "$FRESH" -j"$(nproc)" --target dos_programs >>"$E2E_ROOT/build.log" 2>&1 ||
  fail "build: $(tail -20 "$E2E_ROOT/build.log")"
for link in "$FRESH"/dos/*; do
  [ -L "$link" ] || continue
  [ -x "$link" ] || fail "$(basename "$link") -> $(readlink "$link"), which was not built"
done
