#!/usr/bin/env bash
# The layer check must refuse what it is there to refuse: each include below,
# planted in a copy of the sources, makes it fail; the copy as it is passes.
# Usage: refusals.sh CHECK SRC_DIR
set -euo pipefail
check=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file|include planted at its end
cases=(
  "platform/terminal/command_line.cpp|app/options.h"     # a machine deciding as the top does
  "platform/emulated/machine.cpp|app/startup.h"          # the entry outside a main.cpp
  "platform/emulated/transcoder.cpp|letters/font_loader.h"  # a letter module that is not pure
  "records/records.h|letters/letter_tables.h"            # a folder reaching one above it
  "screen/text_screen.cpp|platform/terminal/session.h"   # the core seeing a machine past pc.h
  "ui/popups.cpp|records/writable_settings.h"            # settings written outside start-up
)

cp -r "$src" "$work/clean"
"$check" "$work/clean" >/dev/null || { echo "the unchanged sources are refused"; exit 1; }

failed=0
for entry in "${cases[@]}"; do
  file=${entry%%|*}
  include=${entry#*|}
  rm -rf "$work/src"
  cp -r "$src" "$work/src"
  echo "#include \"$include\"" >>"$work/src/$file"
  if "$check" "$work/src" >/dev/null 2>&1; then
    echo "not refused: $file including $include"
    failed=1
  fi
done
exit "$failed"
