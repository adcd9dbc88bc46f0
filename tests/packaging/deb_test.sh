#!/usr/bin/env bash
# cpack -G DEB into a scratch folder: the package's name, control fields and
# exact file list; stripped programs, docview-manual being the packaged
# docview with the manual; and lintian, where it is installed, finds no
# error and no warning but the one every package outside Debian gets.
# Usage: deb_test.sh CPACK BUILD_DIR SOURCE_DIR SCRATCH_DIR VERSION
set -euo pipefail
cpack=$1
build=$2
source=$3
scratch=$4
version=$5
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool here"; exit 77; }
done

fail() {
  echo "$*"
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
deb=$scratch/docview_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$scratch")"

field() { dpkg-deb -f "$deb" "$1"; }
for pair in "Package docview" "Version $version-1" "Architecture $(dpkg --print-architecture)" \
  "Section text" "Priority optional"; do
  set -- $pair
  [ "$(field "$1")" = "$2" ] || fail "$1: $(field "$1"), not $2"
done
# Only the C library and the terminal descriptions: ncursesw, libstdc++ and
# libgcc are linked in.
depends=$(field Depends)
grep -qxE 'ncurses-base \(>= [0-9.]+\), libc6 \(>= [0-9.]+\)' <<<"$depends" ||
  fail "Depends: $depends"
[ "$(field Description | head -n 1)" = "full-screen viewer for Polish text documents of the PC era" ] ||
  fail "Description: $(field Description)"

listing=$(dpkg-deb -c "$deb" | awk '{ $3 = $4 = $5 = ""; print }' | tr -s ' ')
expected='drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/docview
-rwxr-xr-x root/root ./usr/bin/docview-convert
-rwxr-xr-x root/root ./usr/bin/docview-embed
-rwxr-xr-x root/root ./usr/bin/docview-manual
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/docview/
-rw-r--r-- root/root ./usr/share/doc/docview/README.md
-rw-r--r-- root/root ./usr/share/doc/docview/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/docview/copyright
-rw-r--r-- root/root ./usr/share/doc/docview/manual.txt
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/docview
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/docview-convert.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/docview-embed.1.gz
lrwxrwxrwx root/root ./usr/share/man/man1/docview-manual.1.gz -> docview.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/docview.1.gz
drwxr-xr-x root/root ./usr/share/man/pl/
drwxr-xr-x root/root ./usr/share/man/pl/man1/
-rw-r--r-- root/root ./usr/share/man/pl/man1/docview-convert.1.gz
-rw-r--r-- root/root ./usr/share/man/pl/man1/docview-embed.1.gz
lrwxrwxrwx root/root ./usr/share/man/pl/man1/docview-manual.1.gz -> docview.1.gz
-rw-r--r-- root/root ./usr/share/man/pl/man1/docview.1.gz'
if [ "$listing" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$listing") || true
  fail "the package's files differ from the list above (< expected, > packaged)"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
for program in docview docview-embed docview-convert docview-manual; do
  readelf -S -W "$bin/$program" | grep -qE ' \.(symtab|debug_info) ' && fail "$program is not stripped"
done
size=$(stat -c %s "$bin/docview")
cmp <(cat "$bin/docview"; head -c $(((512 - size % 512) % 512)) /dev/zero; cat "$source/docs/manual.txt") \
  "$bin/docview-manual" || fail "docview-manual is not the packaged docview with docs/manual.txt appended"
cmp "$source/docs/manual.txt" "$root/usr/share/doc/docview/manual.txt"

command -v lintian >/dev/null || { echo "lintian not run: not installed here"; exit 0; }
# A package that is not uploaded to Debian closes no bug of Debian's.
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" ||
  fail "lintian found the problems above"
