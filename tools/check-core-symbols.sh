#!/usr/bin/env bash
# Lists what the core's object files need from outside the core and fails on
# anything but the machine of platform/pc.h and the C library calls a 16-bit
# DOS compiler offers too; and fails on any destructor the core declares.
# Usage: check-core-symbols.sh OBJECT...
set -euo pipefail
[ "$#" -gt 0 ] || { echo "usage: $0 OBJECT..." >&2; exit 2; }

allowed_c='memcpy memmove memset memcmp memchr strlen strcmp strncmp strchr strstr strpbrk
calloc free fopen fseek ftell fread fgetc fclose fputs puts stdout'
# What compilers and sanitizers add on their own.
allowed_tooling='^(_GLOBAL_OFFSET_TABLE_|__asan_.*|__ubsan_.*|__sanitizer_.*|__sancov_.*|__msan_.*)$'

defined=$(nm --defined-only --format=posix "$@" | awk 'NF >= 2 && $1 !~ /:$/ {print $1}' | sort -u)
needed=$(nm --undefined-only --format=posix "$@" | awk 'NF >= 2 && $1 !~ /:$/ {print $1}' | sort -u)
external=$(comm -23 <(echo "$needed") <(echo "$defined"))

bad=0
while IFS= read -r symbol; do
  [ -n "$symbol" ] || continue
  if [[ " $(echo $allowed_c) " == *" $symbol "* ]] || [[ "$symbol" =~ $allowed_tooling ]]; then
    continue
  fi
  demangled=$(echo "$symbol" | c++filt)
  if [[ "$demangled" == pc::* ]]; then
    continue
  fi
  echo "not allowed in the core: $demangled" >&2
  bad=1
done <<< "$external"

[ "$bad" -eq 0 ] && echo "core uses only pc.h and the C subset ($(echo "$external" | grep -c . || true) external symbols)"

# Front ends leave a run by a jump past the core's frames (see
# platform/emulated/frontend.h), which is sound only while no object of the
# core has a destructor. The debug information names every destructor a
# type declares, whether the compiler inlined it or not.
if objdump -h "$@" | grep -q '\.debug_info'; then
  destructors=$(readelf --debug-dump=info "$@" 2>/dev/null |
    sed -n 's/.*DW_AT_name[^:]*:.*: \(~[A-Za-z_0-9]*\).*/\1/p' | sort -u)
  if [ -n "$destructors" ]; then
    echo "destructors in the core, which a run left by longjmp would skip: $(echo $destructors)" >&2
    bad=1
  else
    echo "core declares no destructor"
  fi
else
  echo "note: the core was built without debug information; destructors not looked for"
fi
exit "$bad"
