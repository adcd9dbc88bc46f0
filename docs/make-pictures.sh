#!/usr/bin/env bash
# Draws the pictures in docs/pictures/ with docview-sim from docs/sample.txt.in
# and the manual docview-manual carries; with DOSBox, Xvfb and xdotool
# installed, also takes DOSBox's own screenshots of DOCVIEW.EXE and
# DOCVMAN.EXE (tests/dos/keyboard_run.py).
# Usage: docs/make-pictures.sh [BUILD_DIR]
set -euo pipefail
build=$(readlink -f "${1:-$(dirname "$0")/../build}")
cd "$(dirname "$0")"
sim=$build/docview-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sample in Latin 2 (code page 852) with CR LF line ends, and in Mazovia.
sed 's/$/\r/' sample.txt.in | iconv -f UTF-8 -t CP852 > "$work/przyklad.txt"
python3 - "$work/przyklad.txt" "$work/mazovia.txt" <<'PY'
import sys
lat = bytes.fromhex("A48FA89DE3E097BD8DA586A988E4A298BEAB")
maz = bytes.fromhex("8F95909CA5A398A1A0868D9192A4A29EA7A6")
data = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(data.translate(bytes.maketrans(lat, maz)))
PY

draw() {  # NAME KEYS ARGUMENTS...
  local name=$1 keys=$2
  shift 2
  "$sim" --png "$work/$name" --keys "$keys snap" -- "$@" > /dev/null
  cp "$work/$name-1.png" "pictures/$name.png"
}
draw latin2-built-in-font "" "$work/przyklad.txt"
draw latin2-rom-font "" /g "$work/przyklad.txt"
draw mazovia-shift-f4 "ShiftF4" "$work/mazovia.txt"
draw help-popup "F1" "$work/przyklad.txt"
draw search-dialog "F7 \"łódź\"" "$work/przyklad.txt"
draw printer-dialog "F5" "$work/przyklad.txt"
"$sim" --png "$work/linux-manual" --keys "snap" --exe "$build/docview-manual" > /dev/null
cp "$work/linux-manual-1.png" pictures/linux-manual.png

mkdir "$work/dosbox"
if python3 ../tests/dos/keyboard_run.py --build "$build" --pictures "$work/dosbox"; then
  cp "$work/dosbox/vga-2.png" pictures/dosbox-vga-help.png
  cp "$work/dosbox/vga50-2.png" pictures/dosbox-vga-50-rows.png
  cp "$work/dosbox/manual-1.png" pictures/dosbox-docvman.png
else
  echo "DOSBox pictures not taken (keyboard_run.py: status $?)" >&2
fi
echo "pictures written to docs/pictures/"
