#!/usr/bin/env bash
# The core's layers, as its #include lines draw them: each folder may include
# its own headers and those of the folders below it, the machine only through
# platform/pc.h and platform/pc_facts.h, and the writable settings only from
# start-up. A machine under platform/ sees of the core only the bottom
# folders (the command line's rules, the executable's image), the letter
# tables and the standards' detector and, from its main.cpp, the program's
# entry. Usage: check-core-layers.sh SRC_DIR
set -euo pipefail
[ "$#" -eq 1 ] || { echo "usage: $0 SRC_DIR" >&2; exit 2; }
src=$1

# folder: the core folders it may include, bottom to top
declare -A below=(
  [records]=""
  [invocation]=""
  [document]="records"
  [letters]="records"
  [screen]="records letters"
  [ui]="records letters screen"
  [features]="records document letters screen ui"
  [app]="records invocation document letters screen ui features"
)
machine='platform/pc.h platform/pc_facts.h'
# Start-up alone writes the settings; records.cpp defines them.
writers='app/startup.cpp records/records.cpp'

bad=0
for folder in "${!below[@]}"; do
  [ -d "$src/$folder" ] || { echo "missing core folder: $src/$folder" >&2; bad=1; continue; }
  while IFS= read -r file; do
    relative=${file#"$src/"}
    while IFS= read -r included; do
      top=${included%%/*}
      if [ "$included" = records/writable_settings.h ]; then
        [[ " $writers " == *" $relative "* ]] && continue
        echo "$relative: only start-up may include $included" >&2
        bad=1
      elif [ "$top" = platform ]; then
        [[ " $machine " == *" $included "* ]] && continue
        echo "$relative: the core sees the machine only through pc.h: $included" >&2
        bad=1
      elif [ "$top" != "$folder" ] && [[ " ${below[$folder]} " != *" $top "* ]]; then
        echo "$relative: $folder may not include $included" >&2
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$src/$folder" -name '*.h' -o -name '*.cpp' | sort)
done

# The machines: their own headers, the bottom of the core, the entry, and
# the letter tables and the standards' detector: pure constant data and
# code, by which the emulated PC converts and guesses a document's standard
# as the core converts its letters.
platform_may='invocation'
platform_may_include='letters/letter_tables.h letters/standard_detector.h'
entry='app/startup.h'
while IFS= read -r file; do
  relative=${file#"$src/"}
  while IFS= read -r included; do
    top=${included%%/*}
    [ "$top" = platform ] && continue
    [[ " $platform_may " == *" $top "* ]] && continue
    [[ " $platform_may_include " == *" $included "* ]] && continue
    [ "$included" = "$entry" ] && [ "$(basename "$file")" = main.cpp ] && continue
    echo "$relative: a machine may not include $included" >&2
    bad=1
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src/platform" -name '*.h' -o -name '*.cpp' | sort)

[ "$bad" -eq 0 ] && echo "core includes follow the layers (records invocation < document letters < screen < ui < features < app; machines see invocation, the letter tables, the detector and the entry)"
exit "$bad"
