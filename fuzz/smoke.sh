#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while, all at once, each from
# a copy of its seed corpus (nothing is written into the repository), and
# fails if any of them finds a crash, a leak, a timeout or a broken property.
# Usage: fuzz/smoke.sh BUILD_DIR [SECONDS] [TARGET...]   (targets: program letters lines keys)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/smoke.sh BUILD_DIR [SECONDS] [TARGET...]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for corpus in fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi

for target in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$target" ] || [ ! -d "fuzz/corpus/$target" ]; then
    echo "fuzz: no target $target in $build (or no corpus for it)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/docview-fuzz-smoke-XXXXXX")
pids=()
for target in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$target"
  mkdir -p "$work/$target/corpus" "$work/$target/crashes"
  cp fuzz/corpus/"$target"/* "$work/$target/corpus/"
  "$binary" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/$target/crashes/" "$work/$target/corpus" >"$work/$target/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(awk '/^stat::number_of_executed_units:/ {print $2}' "$work/$target/log")
    cov=$(grep -E '^#[0-9]+' "$work/$target/log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
    echo "fuzz $target: clean, $runs runs in $seconds s, $cov"
  else
    failed=1
    echo "fuzz $target: FAILED, log and input kept in $work/$target" >&2
    tail -40 "$work/$target/log" >&2
  fi
done
[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
