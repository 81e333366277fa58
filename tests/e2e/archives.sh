# shellcheck shell=bash
# Archives for the tests of the programs under DOS names, made with the real tools (ZIP, ARJ,
# ARC, LZH; ZOO and PAK with write_archive.pl, as Debian 12 has no tool that writes them).
# Source it after lib.sh.

ARCHIVE_WRITER="$E2E_DIR/write_archive.pl"

# list_files [FIND-OPTION...]: the files below the current folder, as relative paths, into the
# caller's array "files".
list_files() { mapfile -d '' files < <(find . "$@" -type f -printf '%P\0'); }

# make_archive FORMAT ARCHIVE DIR: an archive of DIR's files (subfolders kept where the format
# and its tool can; ARC, ZOO and PAK take the files of DIR itself).
make_archive() {
  local fmt="$1" archive="$2" dir="$3" files=()
  (cd "$dir" && case "$fmt" in
    ZIP) zip -q -r "$archive" . ;;
    ARJ) arj a -r -y "$archive" '*' >/dev/null ;;
    ARC) list_files -maxdepth 1 && arc aw "$archive" "${files[@]}" >/dev/null ;;
    LZH) list_files && jlha aq "$archive" "${files[@]}" ;;
    ZOO | PAK) list_files -maxdepth 1 && perl "$ARCHIVE_WRITER" "${fmt,,}" "$archive" "${files[@]}" ;;
  esac) || fail "cannot make $archive"
}

# make_damaged FORMAT ARCHIVE DIR NAME TEXT: as make_archive, then one byte of the member NAME,
# whose content begins with TEXT, is changed inside the archive, so its check fails.
make_damaged() {
  local fmt="$1" archive="$2" dir="$3" name="$4" text="$5" files=()
  case "$fmt" in
    ZOO | PAK)
      (cd "$dir" && list_files -maxdepth 1 &&
        perl "$ARCHIVE_WRITER" "${fmt,,}" "$archive" --damage "$name" "${files[@]}") ||
        fail "cannot make $archive"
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
