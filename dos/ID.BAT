#!/bin/sh
# ID.BAT ARCHIVE FILE TYPE
#
# Zorvan runs this to put a description (FILE_ID.DIZ or DESC.SDI, written in the folder Zorvan
# was started in) into an archive of the send list, for example
#     ID.BAT C:\UP\TOOLS.ARJ FILE_ID.DIZ ARJ
# ARCHIVE and FILE are DOS paths; TYPE is the archive's extension as the send list has it.
# A non-zero exit status makes Zorvan show its ID.BAT help screen. Zorvan erases FILE after.
#
# This is meant to be copied and adapted: put your copy in the folder you start zorvan in, or
# in a folder on your PATH (either comes before this one). It uses zorpath for the DOS paths,
# lsar (Debian package unar) to see what an archive really is, and zip, arj, arc or jlha
# (jlha-utils) to add the file.
PATH="$PATH:$(dirname "$0")"
limit="${ZV_ARCHIVER_TIMEOUT:-60}"

say() { printf 'ID.BAT: %s\n' "$*"; }

[ $# -eq 3 ] || {
  say "usage: ID.BAT ARCHIVE FILE TYPE"
  exit 2
}
archive=$(zorpath -- "$1") || exit 1
file=$(zorpath -- "$2") || exit 1
type=$(printf '%s' "$3" | tr a-z A-Z)
[ -f "$archive" ] || {
  say "$1 does not exist."
  exit 1
}
[ -f "$file" ] || {
  say "$2 does not exist."
  exit 1
}
dir=$(dirname -- "$file")
name=$(basename -- "$file")
# Some tools write the archive anew with a mode of their own; it keeps the one it had.
mode=$(stat -c %a -- "$archive")

# What lsar finds in the archive: Zip, ARJ, ARC, LZH, Zoo, ... (empty: not an archive).
format=$(lsar -- "$archive" </dev/null 2>/dev/null | head -n 1)
case "$format" in
  "$archive: "*) format=${format#"$archive: "} ;;
  *) format="" ;;
esac

# Refuse a file that is not of the archive's type: some tools quietly put a new archive in
# the place of a file they do not recognise.
expect() {
  if [ "$format" != "$1" ]; then
    say "$2 should be of type $1 but is ${format:-no archive lsar knows}; nothing changed."
    exit 3
  fi
}

# The tool, run in the description's folder so the archive gets the bare name, never asking.
run() { (cd "$dir" && timeout -k 5 "$limit" "$@" </dev/null); }

# A member in the archive's root whose name differs from FILE's only in letter case is removed
# first, so that the archive ends up with one description.
twins() {
  if [ "$type" = EXE ]; then unzip -Z1 "$archive" 2>/dev/null; else
    lsar -- "$archive" </dev/null 2>/dev/null | sed 1d
  fi | grep -v / |
    while IFS= read -r member; do
      if [ "$member" != "$name" ] &&
        [ "$(printf '%s' "$member" | tr a-z A-Z)" = "$(printf '%s' "$name" | tr a-z A-Z)" ]; then
        printf '%s\n' "$member"
      fi
    done
}


case "$type" in
  ZIP | EXE)
    if [ "$type" = ZIP ]; then
      expect Zip "$1"
    elif ! unzip -qql "$archive" >/dev/null 2>&1; then
      say "$1 is not a ZIP self-extractor; nothing changed."
      exit 3
    fi
    twins | while IFS= read -r twin; do run zip -q -nw -d "$archive" "$twin" || exit 1; done ||
      exit 1
    run zip -q -j "$archive" "$name" || exit 1
    ;;
  ARJ)
    expect ARJ "$1"
    twins | while IFS= read -r twin; do run arj d -y "$archive" "$twin" >/dev/null || exit 1; done ||
      exit 1
    run arj a -e -y "$archive" "$name" >/dev/null || exit 1
    ;;
  ARC | PAK)
    expect ARC "$1"
    # Methods above 9 are PAK's own (crushed, distilled): arc cannot copy them.
    if lsar -L -- "$archive" </dev/null 2>/dev/null |
      awk '$1 == "ARCMethod:" && $2 + 0 > 9 { found = 1 } END { exit !found }'; then
      say "$1 holds PAK's own compression methods, which no tool here can write; nothing changed."
      exit 3
    fi
    twins | while IFS= read -r twin; do run arc dw "$archive" "$twin" >/dev/null || exit 1; done ||
      exit 1
    run arc aw "$archive" "$name" >/dev/null || exit 1
    ;;
  LZH)
    expect LZH "$1"
    twins | while IFS= read -r twin; do run jlha dq "$archive" "$twin" || exit 1; done || exit 1
    # Stored, not compressed: unar cannot unpack jlha's -lh5- of a text this small, and every
    # LHA reader takes a stored member.
    run jlha aqz "$archive" "$name" || exit 1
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

chmod "$mode" -- "$archive" 2>/dev/null

# The description must now be in the archive.
if [ "$type" = EXE ]; then
  members() { unzip -Z1 "$archive" 2>/dev/null; }
else
  members() { lsar -- "$archive" </dev/null 2>/dev/null | sed 1d; }
fi
if ! members | grep -qxF -- "$name"; then
  say "$name did not arrive in $1."
  exit 1
fi
say "$name added to $1."
