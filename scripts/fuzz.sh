#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (default 10).
# Each target starts from the seed inputs committed in fuzz/corpus/<target>; the inputs a run finds
# go to build/fuzz/corpus/<target> (worth committing when they reach new code), so a run never
# changes the checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-10}"
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages "${QUARRIX_BUILD_PACKAGES[@]}" "${QUARRIX_FUZZ_PACKAGES[@]}"

build="${QUARRIX_FUZZ_BUILD:-$root/build/fuzz}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUARRIX_FUZZ=ON -DQUARRIX_TESTS=OFF -DQUARRIX_WINDOWS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  found="$build/corpus/$name"
  seeds="$root/fuzz/corpus/$name"
  mkdir -p "$found" "$seeds"
  echo "== $name ($seconds s)"
  log="$build/$name.log"
  if ! "$target" -max_total_time="$seconds" -max_len=65536 "$found" "$seeds" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$name failed"
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log" || tail -n 1 "$log"
done
