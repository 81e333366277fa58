#!/usr/bin/env bash
# The installed tree (cmake --install into a temporary prefix) and the Debian package (cpack -G
# DEB, unpacked): every program, compressed manual page, copyright and changelog in place, the
# package's Depends, Recommends and Suggests, no lintian error, zorvan started from there finds
# its programs there (no stand-ins, no build tree on the PATH), man -l renders each page,
# --help and --version answer; the build's man folder serves as a MANPATH (the demo's).
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
BUILD="$(dirname "$ZORVAN")"
PREFIX="$E2E_ROOT/prefix"
DEB="$E2E_ROOT/deb"

cmake --install "$BUILD" --prefix "$PREFIX" >"$E2E_ROOT/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$E2E_ROOT/install.log")"
(cd "$BUILD" && cpack -G DEB -B "$DEB" >"$E2E_ROOT/cpack.log" 2>&1) ||
  fail "cpack: $(cat "$E2E_ROOT/cpack.log")"
package="$(ls "$DEB"/*.deb)"
dpkg-deb -x "$package" "$DEB/root"
fields="$(dpkg-deb -f "$package" Depends Recommends Suggests)"
case "$fields" in *libncursesw6*) ;; *) fail "Depends without ncurses: $fields" ;; esac
# zv-extract has libarchive built in; the package depends on the compression libraries it uses.
for lib in zlib1g libbz2-1.0 liblzma5 libzstd1 libnettle8; do
  case "$fields" in *"$lib"*) ;; *) fail "Depends without $lib: $fields" ;; esac
done
expect_eq "Recommends" "Recommends: unar, zip, unzip, arj, arc, nomarch, lrzsz" "$(grep Recommends <<<"$fields")"
expect_eq "Suggests" "Suggests: jlha-utils" "$(grep Suggests <<<"$fields")"
# The package as Debian expects it: lintian finds no error (it warns when run as root).
lintian --fail-on error "$package" >"$E2E_ROOT/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v 'running with root' "$E2E_ROOT/lintian.log")"

expect_eq "man zorvan with the demo's MANPATH" "$BUILD/man/man1/zorvan.1.gz" \
  "$(MANPATH="$BUILD/man:" man -w zorvan)"

dos_programs="ARJ.EXE FHSLINK.EXE HSCONFIG.EXE HSLINK.EXE ID.BAT LHARC.EXE PAK.EXE PKUNZIP.EXE XTRACT.BAT ZOO.EXE ZORPIK.EXE zorpath zv-extract"
for root in "$PREFIX" "$DEB/root/usr"; do
  for f in bin/zorvan bin/zorpik bin/zorpath share/man/man1/zorvan.1.gz \
    share/man/man1/zorpik.1.gz share/man/man1/zorpath.1.gz share/doc/zorvan/copyright \
    share/doc/zorvan/changelog.gz; do
    [ -e "$root/$f" ] || fail "$root/$f missing"
  done
  for p in $dos_programs; do [ -x "$root/lib/zorvan/dos/$p" ] || fail "$root/lib/zorvan/dos/$p missing"; done
  for page in zorvan zorpik zorpath; do
    out="$(MANWIDTH=80 man --warnings -l "$root/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
    expect_eq "man -l $page.1.gz warnings" "" "$out"
    MANWIDTH=80 man -l "$root/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^NAME" ||
      fail "man -l $page.1.gz"
  done
  for p in zorvan zorpik zorpath; do
    "$root/bin/$p" --version | grep -qx "$p 1.02" || fail "$p --version"
    "$root/bin/$p" --help | grep -q "^Usage: $p" || fail "$p --help"
  done

  # Started from the tree with only the system's PATH: the start-up check finds HSLINK.EXE,
  # HSCONFIG.EXE and ZORPIK.EXE there, and C runs the tree's HSCONFIG.EXE.
  e2e_config N Q.EXE 1 'C:\BBS'
  e2e_start "ZORVAN_DRIVES=C=/" "PATH=/usr/bin:/bin" -- "$root/bin/zorvan"
  e2e_wait_text "[H] Configure Zorvan"
  e2e_keys c
  e2e_wait_text "Settings of HSLINK.EXE and FHSLINK.EXE, kept in HSLINK.CFG"
  e2e_keys Enter Enter Enter n n
  e2e_wait_text "Save these settings?"
  e2e_keys n
  e2e_wait_text "[H] Configure Zorvan"
  e2e_keys Escape
  expect_eq "exit code from $root" 0 "$(e2e_wait_exit)"
done

# A drive map that holds only the BBS folder, not the installed tree: the tree's programs are
# found on the last free drive, and the children (HSCONFIG.EXE resolves its paths through
# zorpath) see that drive too.
e2e_config N Q.EXE 1 'C:\'
e2e_start "ZORVAN_DRIVES=C=$WORK" "PATH=/usr/bin:/bin" -- "$PREFIX/bin/zorvan"
e2e_wait_text "[H] Configure Zorvan"
e2e_keys c
e2e_wait_text "Settings of HSLINK.EXE and FHSLINK.EXE, kept in HSLINK.CFG"
e2e_keys Enter Enter Enter n n
e2e_wait_text "Save these settings?"
e2e_keys y
e2e_wait_text "[H] Configure Zorvan"
[ -s "$WORK/HSLINK.CFG" ] || fail "HSCONFIG.EXE did not save HSLINK.CFG in the BBS folder"
e2e_keys Escape
expect_eq "exit code with the BBS folder as the only drive" 0 "$(e2e_wait_exit)"
