#!/usr/bin/env bash
# The core's layers, as its #include lines draw them: each folder may include
# its own headers and those of the folders below it, the machine only through
# platform/pc.h and platform/pc_facts.h, and the writable settings only from
# start-up. Usage: check-core-layers.sh SRC_DIR
set -euo pipefail
[ "$#" -eq 1 ] || { echo "usage: $0 SRC_DIR" >&2; exit 2; }
src=$1

# folder: the core folders it may include, bottom to top
declare -A below=(
  [records]=""
  [document]="records"
  [letters]="records"
  [screen]="records letters"
  [ui]="records letters screen"
  [features]="records document letters screen ui"
  [app]="records document letters screen ui features"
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

[ "$bad" -eq 0 ] && echo "core includes follow the layers (records < document letters < screen < ui < features < app)"
exit "$bad"
