#!/usr/bin/env bash
# Runs the whole test suite: installs what it needs, runs every fuzz target for a few seconds as a
# smoke test (QUARRIX_FUZZ_SECONDS, default 3), builds every test (with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) and the benchmarks (compiled, not run), and runs
# the tests with CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages "${QUARRIX_BUILD_PACKAGES[@]}" "${QUARRIX_WINDOW_PACKAGES[@]}" \
  "${QUARRIX_TEST_PACKAGES[@]}"

"$root/scripts/fuzz.sh" "${QUARRIX_FUZZ_SECONDS:-3}"

build="${QUARRIX_TEST_BUILD:-$root/build/test}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARRIX_SANITIZE=ON -DQUARRIX_TESTS=ON -DQUARRIX_BENCH=ON -DQUARRIX_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
