#!/usr/bin/env bash
# cmake --install --strip into a scratch prefix: exactly the programs, the
# manual pages and the documents; docview-manual is the installed docview
# carrying the manual, and shows it; the installed docview-embed copies the
# installed docview when no viewer is named.
# Usage: install_tree_test.sh CMAKE BUILD_DIR SOURCE_DIR SCRATCH_DIR
set -euo pipefail
cmake=$1
build=$2
source=$3
scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/usr
bin=$prefix/bin
"$cmake" --install "$build" --prefix "$prefix" --strip >"$scratch/install.log"

fail() {
  echo "$*"
  exit 1
}

# Type, mode, path and link target of everything installed.
listing=$(cd "$prefix" && find . -mindepth 1 -printf '%y %m %P -> %l\n' | sed 's/ -> $//' | sort -k3)
expected='d 755 bin
f 755 bin/docview
f 755 bin/docview-convert
f 755 bin/docview-embed
f 755 bin/docview-manual
d 755 share
d 755 share/doc
d 755 share/doc/docview
f 644 share/doc/docview/README.md
f 644 share/doc/docview/manual.txt
d 755 share/man
d 755 share/man/man1
f 644 share/man/man1/docview-convert.1.gz
f 644 share/man/man1/docview-embed.1.gz
l 777 share/man/man1/docview-manual.1.gz -> docview.1.gz
f 644 share/man/man1/docview.1.gz
d 755 share/man/pl
d 755 share/man/pl/man1
f 644 share/man/pl/man1/docview-convert.1.gz
f 644 share/man/pl/man1/docview-embed.1.gz
l 777 share/man/pl/man1/docview-manual.1.gz -> docview.1.gz
f 644 share/man/pl/man1/docview.1.gz'
if [ "$listing" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$listing") || true
  fail "the install tree differs from the list above (< expected, > installed)"
fi

cmp "$source/README.md" "$prefix/share/doc/docview/README.md"
cmp "$source/docs/manual.txt" "$prefix/share/doc/docview/manual.txt"
cmp -s "$build/docview" "$bin/docview" && fail "the installed docview was not stripped"

# VIEWER with DOCUMENT appended: the viewer, zero bytes up to the next
# multiple of 512, the document.
carrying() {
  local viewer=$1 document=$2 size
  size=$(stat -c %s "$viewer")
  cat "$viewer"
  head -c $(((512 - size % 512) % 512)) /dev/zero
  cat "$document"
}
carrying "$bin/docview" "$source/docs/manual.txt" >"$scratch/expected-manual"
cmp "$scratch/expected-manual" "$bin/docview-manual" ||
  fail "docview-manual is not the installed docview with docs/manual.txt appended"

printf 'Dokument pr\xa2bny.\r\n' >"$scratch/note.txt"
(cd "$scratch" && "$bin/docview-embed" note.txt note)
carrying "$bin/docview" "$scratch/note.txt" >"$scratch/expected-note"
cmp "$scratch/expected-note" "$scratch/note" ||
  fail "the installed docview-embed did not copy the installed docview"

# The installed docview-manual in a terminal: the manual's first line on
# top, its status line naming the embedded document; Esc ends it.
command -v tmux >/dev/null || { echo "skipped the terminal run: no tmux here"; exit 0; }
socket=docview-install-$$
tmux_() { tmux -u -L "$socket" -f /dev/null "$@"; }
# The pane's shell becomes the sleep that keeps the status on the screen;
# it is ended by its id, since ending the server leaves it running.
end_run() {
  pane=$(tmux_ display-message -p -t t '#{pane_pid}' 2>/dev/null) || pane=
  [ -z "$pane" ] || kill "$pane" 2>/dev/null || true
  tmux_ kill-server 2>/dev/null || true
}
trap end_run EXIT
tmux_ new-session -d -x 80 -y 25 -s t env -i PATH=/usr/bin:/bin TERM=xterm LANG=C.UTF-8 \
  sh -c "'$bin/docview-manual'; echo status=\$?; exec sleep 60"
screen=
for _ in $(seq 50); do
  screen=$(tmux_ capture-pane -p -t t)
  grep -q WBUDOWANY <<<"$screen" && break
  sleep 0.1
done
grep -q '^ *docview - przeglądarka dokumentów *$' <<<"$(head -n 1 <<<"$screen")" &&
  grep -q 'Plik: WBUDOWANY' <<<"$screen" ||
  fail "the installed docview-manual did not show the manual:
$screen"
tmux_ send-keys -t t Escape
for _ in $(seq 50); do
  grep -q '^status=0$' <<<"$(tmux_ capture-pane -p -t t)" && exit 0
  sleep 0.1
done
fail "docview-manual did not end with status 0 on Esc:
$(tmux_ capture-pane -p -t t)"
