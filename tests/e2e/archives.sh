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

# description_text SEED: about 900 bytes of description words, the same for a seed on every
# run. Seed 12 gives one that unar unpacks wrongly from arj's methods 1-3 and jlha's -lh5- to
# -lh7-, which the extractors must still read.
description_text() {
  awk -v seed="$1" 'BEGIN {
    n = split("the quick utility for BBS sysops with ZMODEM archive text files fast small DOS game shareware version release notes", w, " ")
    x = seed; out = ""
    while (length(out) < 900) {
      x = (x * 1103515245 + 12345) % 2147483648; out = out w[int(x / 65536) % n + 1] " "
      if (x % 10 == 0) out = out "\r\n"
    }
    printf "%s\r\n", out }'
}

# Every method each format's own tool offers, as "FORMAT:command" (the command is run in the
# source folder with the archive and the files after it).
ARCHIVE_METHODS=(
  "ZIP:zip -q" "ZIP:zip -q -0" "ZIP:zip -q -1" "ZIP:zip -q -9" "ZIP:zip -q -Z bzip2"
  "ARJ:arj a -y" "ARJ:arj a -y -m0" "ARJ:arj a -y -m1" "ARJ:arj a -y -m2" "ARJ:arj a -y -m3"
  "ARJ:arj a -y -m4"
  "LZH:jlha aq" "LZH:jlha azq" "LZH:jlha aoq" "LZH:jlha ao5q" "LZH:jlha ao6q" "LZH:jlha ao7q"
  "LZH:jlha aq0" "LZH:jlha aq1" "LZH:jlha aq2"
  "ARC:arc a" "ARC:arc as" "ARC:arc aq"
)

# make_method_archives FOLDER SOURCE: one archive per row of ARCHIVE_METHODS in FOLDER (M1.ZIP,
# M2.ZIP, ..., M6.ARJ, ...) of SOURCE's files; prints their names.
make_method_archives() {
  local folder="$1" source="$2" i=0 row fmt command files
  files="$(cd "$source" && find . -maxdepth 1 -type f -printf '%P ')"
  for row in "${ARCHIVE_METHODS[@]}"; do
    i=$((i + 1)) fmt="${row%%:*}" command="${row#*:}"
    # shellcheck disable=SC2086 # the command and the file list are words
    (cd "$source" && $command "$folder/M$i.$fmt" $files >/dev/null) || fail "cannot run $command"
    printf '%s\n' "M$i.$fmt"
  done
}
