#!/usr/bin/env bash
# Static checks over every tracked C++ file (src, tools, tests, fuzz, bench):
# clang-format, clang-tidy with the project's .clang-tidy (and, for src and
# tools, src/.clang-tidy and tools/.clang-tidy: no function over 50 lines or
# cognitive complexity 25), cppcheck; and the generated glyph tables against tools/fontgen/fontgen.py. Runs them all and
# fails if any of them finds something.
# Usage: tools/lint.sh [BUILD_DIR] (a configured build with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "configure $build first" >&2; exit 2; }
build=$(cd "$build" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/docview-lint-XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=()
mapfile -t cxx_files < <(git ls-files '*.cpp' '*.h')
mapfile -t sources < <(git ls-files '*.cpp')

# Formatting, as .clang-format says.
if ! clang-format --dry-run -Werror "${cxx_files[@]}" 2>"$work/format.log"; then
  grep -E ': (error|warning):' "$work/format.log" | sed 's/ \[-Wclang-format-violations\]//' >&2 || true
  failed+=(clang-format)
fi

# clang-tidy needs each file's compile command. The fuzz targets compile only
# in a clang fuzz build, so a fuzz build is configured (not built) here for
# theirs; everything else takes the given build's. A tracked source that is in
# neither is an error rather than a file silently left unchecked.
CC=clang CXX=clang++ cmake -S . -B "$work/fuzz-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDOCVIEW_FUZZ=ON -DDOCVIEW_TESTS=OFF -DDOCVIEW_BENCH=OFF >"$work/fuzz-configure.log" 2>&1 ||
  { cat "$work/fuzz-configure.log" >&2; echo "lint: the fuzz build does not configure" >&2; exit 2; }
mkdir "$work/database"
merge_status=0
python3 - "$PWD" "$build/compile_commands.json" "$work/fuzz-build/compile_commands.json" \
  "$work/database/compile_commands.json" "${sources[@]}" <<'PY' || merge_status=$?
import json, os, sys
root, main_db, fuzz_db, out = sys.argv[1:5]
wanted = sys.argv[5:]
def Entries(path):
    with open(path) as file:
        return {os.path.relpath(os.path.join(e["directory"], e["file"]), root): e for e in json.load(file)}
main, fuzz = Entries(main_db), Entries(fuzz_db)
merged, missing = [], []
for source in wanted:
    entry = fuzz.get(source) if source.startswith("fuzz/") else main.get(source)
    if entry is None:
        missing.append(source)
    else:
        merged.append(entry)
for source in missing:
    print("lint: %s is in no compile database (not built by %s or by a fuzz build)" % (source, main_db),
          file=sys.stderr)
with open(out, "w") as file:
    json.dump(merged, file)
sys.exit(1 if missing else 0)
PY
[ "$merge_status" -eq 0 ] || failed+=("compile database")

printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$work/database" --quiet >"$work/tidy.log" 2>&1 || true
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated' "$work/tidy.log" || true
if grep -q -E ': (error|warning):' "$work/tidy.log"; then failed+=(clang-tidy); fi

cppcheck --enable=warning,performance,portability --std=c++20 --language=c++ \
  --error-exitcode=1 --inline-suppr --quiet --library=googletest -I src -I tools -I tests -I fuzz -I bench \
  "${sources[@]}" || failed+=(cppcheck)

python3 tools/fontgen/fontgen.py --check >/dev/null || failed+=("glyph tables")

if [ "${#failed[@]}" -gt 0 ]; then
  echo "lint: problems found by: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')" >&2
  exit 1
fi
echo "lint: clean"
