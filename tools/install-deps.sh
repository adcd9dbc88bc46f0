#!/usr/bin/env bash
# Installs, from Debian's packages, whatever building and testing docview
# needs and this machine lacks. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # the build: compiler and generator; libpng for docview-sim's pictures;
  # ncursesw (with the static libncursesw.a) for the terminal program
  cmake ninja-build g++ pkg-config
  libpng-dev libncurses-dev
  # the tests (GoogleTest; tmux drives the terminal program) and the
  # benchmarks (Google Benchmark, which the build leaves out when missing;
  # less is what bench/compare_less.py runs beside docview; konwert, the
  # Polish manual pages, groff and msgunfmt make bench/detector_accuracy.py's
  # corpus, with the message catalogues of libc-l10n, make and xz-utils
  # among others; the Polish manual pages are also the letter standards'
  # terminal test's text, and konwert what docview-convert is compared with)
  libgtest-dev libgmock-dev tmux
  # the terminal types beyond ncurses-base's that the tests run under (PuTTY's)
  ncurses-term
  libbenchmark-dev less
  konwert manpages-pl manpages-pl-dev groff-base gettext libc-l10n make xz-utils
  # the checks: tools/lint.sh (clang-tidy, clang-format, cppcheck; git lists
  # the files), the fuzz targets (clang with its sanitizer runtime), and the
  # glyph tables' generator with the console fonts it reads; python3 also
  # runs the benchmark comparison, the fuzz seed maker and the pictures
  clang clang-tidy clang-format cppcheck libclang-rt-14-dev git
  python3 console-setup-linux
  # the packaging tests: the manual pages, the Debian package and its checks
  man-db dpkg-dev lintian
  # DOCVIEW.EXE: its tests run it in DOSBox, under Xvfb with keys from
  # xdotool; dos-package zips it.
  dosbox xvfb xdotool zip
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
