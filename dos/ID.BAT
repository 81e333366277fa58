#!/bin/sh
# ID.BAT ARCHIVE FILE TYPE
#
# Zorvan runs this to put a description (FILE_ID.DIZ or DESC.SDI, written in the folder Zorvan
# was started in) into an archive of the send list, for example
#     ID.BAT C:\UP\TOOLS.ARJ FILE_ID.DIZ ARJ
# ARCHIVE and FILE are DOS paths; TYPE is the archive's extension as the send list has it.
# A non-zero exit status makes Zorvan show its ID.BAT help screen. Zorvan erases FILE after.
#
# The archive is never changed in place: the tool works on a copy in a folder of its own
# beside the archive (its temporary files land there too), and the copy takes the archive's
# place in one rename only after the tool succeeded and the description reads back from it
# byte for byte. On any failure (full disk, file-size limit, timeout, a signal) the archive
# is left as it was and the folder is removed.
#
# This is meant to be copied and adapted: put your copy in the folder you start zorvan in, or
# in a folder on your PATH (either comes before this one). It uses zorpath for the DOS paths,
# zv-extract (shipped beside it) to see what an archive really is, lsar (Debian package unar)
# for its member names, and zip, arj, arc or jlha (jlha-utils) to add the file.
PATH="$PATH:$(dirname "$0")"
limit="${ZV_ARCHIVER_TIMEOUT:-60}"

# Text from outside (names, the tools' messages) reaches the terminal as glyphs only: control
# bytes, C1 and invalid UTF-8 as \xHH, valid UTF-8 as it is.
escape() { zv-glyphs; }
say() { printf 'ID.BAT: %s\n' "$*" | escape; }

if [ $# -eq 1 ]; then
  case "$1" in
    --help)
      cat <<'EOF'
Usage: ID.BAT ARCHIVE FILE TYPE
Puts FILE (a description such as FILE_ID.DIZ) into ARCHIVE, both DOS paths, with the tool
for TYPE: ZIP and EXE (a ZIP self-extractor) with zip, ARJ with arj, ARC and PAK with arc,
LZH with jlha. The archive is changed on a copy that replaces it only once the description
reads back from it; on any failure it is left as it was.
Exit status 0 when the description is in the archive, 1 when it could not be put there,
2 bad command line, 3 an archive of another type or one no tool here can write.
EOF
      exit 0
      ;;
    --version)
      version=$(zorpath --version) || exit 1
      printf 'ID.BAT %s\n' "${version##* }"
      exit 0
      ;;
  esac
fi

[ $# -eq 3 ] || {
  say "usage: ID.BAT ARCHIVE FILE TYPE"
  exit 2
}
archive=$(zorpath -- "$1" 2>&1) || {
  printf '%s\n' "$archive" | escape
  exit 1
}
file=$(zorpath -- "$2" 2>&1) || {
  printf '%s\n' "$file" | escape
  exit 1
}
# An archive reached through a link is changed where it lies; the link stays.
archive=$(readlink -f -- "$archive") || archive=""
type=$(printf '%s' "$3" | tr a-z A-Z)
[ -n "$archive" ] && [ -f "$archive" ] || {
  say "$1 does not exist."
  exit 1
}
[ -f "$file" ] || {
  say "$2 does not exist."
  exit 1
}
dir=$(dirname -- "$file")
name=$(basename -- "$file")

# The archive's format as the extractors read it: ZIP, ARJ, ARC, PAK (ARC with PAK's own
# methods), LZH, ZOO, ...; empty when it is no archive they know.
archive_type() { zv-extract --type "$1" </dev/null 2>/dev/null; }
format=$(archive_type "$archive")

# Refuse a file that is not of the archive's type: some tools quietly put a new archive in
# the place of a file they do not recognise.
expect() {
  if [ "$format" != "$1" ]; then
    say "$2 should be of type $1 but is ${format:-no archive known here}; nothing changed."
    exit 3
  fi
}

case "$type" in
  ZIP) expect ZIP "$1" ;;
  EXE)
    unzip -qql "$archive" >/dev/null 2>&1 || {
      say "$1 is not a ZIP self-extractor; nothing changed."
      exit 3
    }
    ;;
  ARJ) expect ARJ "$1" ;;
  ARC | PAK)
    # PAK's own methods (crushed, distilled): arc cannot copy them.
    if [ "$format" = PAK ]; then
      say "$1 holds PAK's own compression methods, which no tool here can write; nothing changed."
      exit 3
    fi
    expect ARC "$1"
    ;;
  LZH)
    expect LZH "$1"
    command -v jlha >/dev/null || {
      say "jlha (Debian package jlha-utils) is not installed; $1 is unchanged."
      exit 3
    }
    ;;
  ZOO)
    say "no tool here can add to a ZOO archive (Debian has none that writes them); $1 is unchanged."
    exit 3
    ;;
  *)
    say "no tool here for $type archives; $1 is unchanged."
    exit 3
    ;;
esac

# The folder to work in, beside the archive so that the copy replaces it by a rename.
work=$(mktemp -d -- "$(dirname -- "$archive")/.ID.BAT.XXXXXX" 2>/dev/null) || {
  say "cannot make a folder to work in beside $1; it is unchanged."
  exit 1
}
copy="$work/$(basename -- "$archive")"
tool=""
finish() {
  if [ -n "$tool" ]; then
    kill -TERM "$tool" 2>/dev/null
    wait "$tool" 2>/dev/null
  fi
  rm -rf -- "$work"
}
trap finish EXIT
trap 'exit 1' HUP INT TERM XFSZ

# within DIR TOOL ARGS...: the tool run in DIR, never asking, for at most $limit seconds, its
# temporary files in the work folder and what it says kept in $work/said. Run in the
# background so that a signal to this script is acted on at once.
within() {
  (cd "$1" && shift && TMPDIR="$work" exec timeout -k 5 "$limit" "$@" </dev/null >"$work/said" 2>&1) &
  tool=$!
  wait "$tool"
  status=$?
  tool=""
  return "$status"
}

# What went wrong: the tool's own words, then ours; the archive is untouched.
failed() {
  # On a line of its own even when the tool's last line has no line end.
  [ -s "$work/said" ] && printf '%s\n' "$(escape <"$work/said")"
  say "$1 $2 is unchanged."
  exit 1
}

cp -p -- "$archive" "$copy" 2>/dev/null || failed "cannot copy the archive (is the disk full?);" "$1"
mode=$(stat -c %a -- "$archive")

# Members in the archive's root whose names differ from FILE's only in letter case are
# removed first, so that the archive ends up with one description.
twins() {
  if [ "$type" = EXE ]; then unzip -Z1 "$copy" 2>/dev/null; else
    lsar -- "$copy" </dev/null 2>/dev/null | sed 1d
  fi | grep -v / |
    while IFS= read -r member; do
      if [ "$member" != "$name" ] &&
        [ "$(printf '%s' "$member" | tr a-z A-Z)" = "$(printf '%s' "$name" | tr a-z A-Z)" ]; then
        printf '%s\n' "$member"
      fi
    done
}
twin_list=$(twins)

# remove MEMBER and add: the tool's commands for the archive's type, run on the copy in the
# description's folder, so the member gets the bare name.
remove() {
  case "$type" in
    ZIP | EXE) within "$dir" zip -q -nw -d "$copy" "$1" ;;
    ARJ) within "$dir" arj d -y "$copy" "$1" ;;
    ARC | PAK) within "$dir" arc dw "$copy" "$1" ;;
    LZH) within "$dir" jlha dq "$copy" "$1" ;;
  esac
}
add() {
  case "$type" in
    ZIP | EXE) within "$dir" zip -q -j "$copy" "$name" ;;
    ARJ) within "$dir" arj a -e -y "$copy" "$name" ;;
    ARC | PAK) within "$dir" arc aw "$copy" "$name" ;;
    # Stored, not compressed: unar cannot unpack jlha's -lh5- of a text this small, and every
    # LHA reader takes a stored member.
    LZH) within "$dir" jlha aqz "$copy" "$name" ;;
  esac
}
# read_back: the member unpacked from the copy by the same tool into $work/check.
read_back() {
  mkdir -p "$work/check" || return 1
  case "$type" in
    ZIP | EXE) within "$work/check" unzip -qq -o "$copy" "$name" ;;
    ARJ) within "$work/check" arj e -y "$copy" "$name" ;;
    ARC | PAK) within "$work/check" arc x "$copy" "$name" ;;
    LZH) within "$work/check" jlha xq "$copy" "$name" ;;
  esac
  # ARC keeps names in upper case: the one file there, whatever its case.
  for got in "$work/check"/* "$work/check"/.*; do
    [ -f "$got" ] && cmp -s -- "$got" "$file" && return 0
  done
  return 1
}

if [ -n "$twin_list" ]; then
  while IFS= read -r twin; do
    remove "$twin" || failed "could not remove $twin;" "$1"
  done <<EOF
$twin_list
EOF
fi
add || failed "could not add $name;" "$1"
read_back || failed "$name did not arrive in the archive;" "$1"

# Some tools write the archive anew with a mode of their own; it keeps the one it had, and
# its owner where this may set it.
chmod "$mode" -- "$copy" 2>/dev/null
chown --reference="$archive" -- "$copy" 2>/dev/null
: >"$work/said"
mv -f -- "$copy" "$archive" 2>"$work/said" || failed "cannot replace the archive;" "$1"
say "$name added to $1."
