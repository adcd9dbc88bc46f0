#!/usr/bin/env bash
# The manual pages render without a warning from man and groff, in English
# and in Polish, and carry the version the build put in.
# Usage: man_pages_test.sh PAGE_DIR VERSION (the build's packaging/man)
set -euo pipefail
pages=$1
version=$2
command -v man >/dev/null || { echo "skipped: no man here"; exit 77; }

export LC_ALL=C.UTF-8 MANWIDTH=80
failed=0
for page in man1/docview.1 man1/docview-embed.1 man1/docview-convert.1 \
  pl/man1/docview.1 pl/man1/docview-embed.1 pl/man1/docview-convert.1; do
  file=$pages/$page
  if [ ! -f "$file" ]; then
    echo "missing: $file"
    failed=1
    continue
  fi
  warnings=$(man --warnings -l "$file" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    printf '%s:\n%s\n' "$page" "$warnings"
    failed=1
  fi
  title=$(basename "$page" .1 | tr '[:lower:]' '[:upper:]')
  footer=$(man -l "$file" 2>/dev/null | tail -n 1)
  if ! grep -q "^docview $version .*$title(1)\$" <<<"$footer"; then
    echo "$page: the last line should name docview $version and $title(1): $footer"
    failed=1
  fi
done
exit "$failed"
