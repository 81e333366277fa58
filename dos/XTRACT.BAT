#!/bin/sh
# XTRACT.BAT ARCHIVE [NAME...] [FOLDER]
# Extracts the descriptions (FILE_ID.DIZ and DESC.SDI unless NAMEs are given) of a ZIP
# self-extractor (ARCHIVE.EXE) into FOLDER, else into the current folder. Zorvan only looks
# for this file for EXE entries; it never runs it.
exec "$(dirname "$0")/zv-extract" XTRACT.BAT "$@"
