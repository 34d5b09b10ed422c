#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (default 10).
# Interesting inputs are kept in fuzz/corpus/<target>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-10}"
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages "${QUARRIX_BUILD_PACKAGES[@]}" "${QUARRIX_FUZZ_PACKAGES[@]}"

build="${QUARRIX_FUZZ_BUILD:-$root/build/fuzz}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUARRIX_FUZZ=ON -DQUARRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$root/fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name ($seconds s)"
  log="$build/$name.log"
  if ! "$target" -max_total_time="$seconds" -max_len=65536 "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$name failed"
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log" || tail -n 1 "$log"
done
