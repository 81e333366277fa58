# shellcheck shell=bash
# Archives for the tests of the programs under DOS names, made with the real tools (ZIP, ARJ,
# ARC, LZH; ZOO and PAK with write_archive.pl, as Debian 12 has no tool that writes them).
# Source it after lib.sh.

ARCHIVE_WRITER="$E2E_DIR/write_archive.pl"

# make_archive FORMAT ARCHIVE DIR: an archive of DIR's files (subfolders kept where the format
# and its tool can; ARC, ZOO and PAK take the files of DIR itself).
make_archive() {
  local fmt="$1" archive="$2" dir="$3"
  (cd "$dir" && case "$fmt" in
    ZIP) zip -q -r "$archive" . ;;
    ARJ) arj a -r -y "$archive" '*' >/dev/null ;;
    ARC) arc aw "$archive" $(find . -maxdepth 1 -type f -printf '%P ') >/dev/null ;;
    LZH) jlha aq "$archive" $(find . -type f -printf '%P ') ;;
    ZOO | PAK) perl "$ARCHIVE_WRITER" "${fmt,,}" "$archive" $(find . -maxdepth 1 -type f -printf '%P ') ;;
  esac) || fail "cannot make $archive"
}

# make_damaged FORMAT ARCHIVE DIR NAME TEXT: as make_archive, then one byte of the member NAME,
# whose content begins with TEXT, is changed inside the archive, so its check fails.
make_damaged() {
  local fmt="$1" archive="$2" dir="$3" name="$4" text="$5"
  case "$fmt" in
    ZOO | PAK)
      (cd "$dir" && perl "$ARCHIVE_WRITER" "${fmt,,}" "$archive" --damage "$name" \
        $(find . -maxdepth 1 -type f -printf '%P ')) || fail "cannot make $archive"
      ;;
    *)
      make_archive "$fmt" "$archive" "$dir"
      perl -0777 -i -pe 's/\Q'"$text"'\E/"X" . substr("'"$text"'", 1)/e' "$archive"
      ;;
  esac
}

# make_sfx ZIP EXE: a ZIP self-extractor (unzipsfx in front of the ZIP).
make_sfx() {
  cat /usr/bin/unzipsfx "$1" >"$2" && chmod +x "$2" && zip -qA "$2" 2>/dev/null
}
