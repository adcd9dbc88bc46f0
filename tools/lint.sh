#!/usr/bin/env bash
# Static checks: clang-tidy with the project's .clang-tidy, and cppcheck.
# Usage: tools/lint.sh [BUILD_DIR] (a configured build with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "configure $build first" >&2; exit 2; }

mapfile -t sources < <(git ls-files 'src/*.cpp' 'tools/*.cpp')
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>&1 |
  grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated' | tee /tmp/docview-tidy.log || true
if grep -q -E ': (error|warning):' /tmp/docview-tidy.log; then
  echo "clang-tidy found problems" >&2
  exit 1
fi

cppcheck --enable=warning,performance,portability --std=c++20 --language=c++ \
  --error-exitcode=1 --inline-suppr --quiet -I src -I tools "${sources[@]}"
echo "lint: clean"
