#!/usr/bin/env bash
# Flakiness check of the tests that depend most on timing: the window tests (tests/windows, label
# "window") and the tests that run the built programs (quarrix-cli, quarrix-setup; label
# "program"). Builds the tests without sanitizers in their own folder (an optimised build is
# faster than the sanitizer build of scripts/test.sh and so shows other interleavings), then runs
# each of those tests again and again with CTest until it fails, two at a time, offscreen.
#
#   scripts/repeat_window_tests.sh [runs]         (default: 20 runs of each test)
#   scripts/repeat_window_tests.sh --sanitize [runs]
#
# --sanitize does the same on a build with AddressSanitizer and UndefinedBehaviorSanitizer (its
# own folder too). QUARRIX_REPEAT_BUILD sets the build folder (default build/repeat, or
# build/repeat-sanitize), QUARRIX_REPEAT_TYPE the build type (default RelWithDebInfo). Exit status
# 0 only when every run of every test passed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages "${QUARRIX_BUILD_PACKAGES[@]}" "${QUARRIX_WINDOW_PACKAGES[@]}" \
  "${QUARRIX_TEST_PACKAGES[@]}"

sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=ON
  shift
fi
runs="${1:-20}"
case "$runs" in
  '' | *[!0-9]* | 0) echo "usage: $0 [--sanitize] [runs]" >&2; exit 2 ;;
esac
default_build="$root/build/repeat"
[ "$sanitize" = ON ] && default_build="$root/build/repeat-sanitize"
build="${QUARRIX_REPEAT_BUILD:-$default_build}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QUARRIX_REPEAT_TYPE:-RelWithDebInfo}" \
  -DQUARRIX_SANITIZE="$sanitize" -DQUARRIX_TESTS=ON -DQUARRIX_BENCH=OFF -DQUARRIX_WINDOWS=ON \
  >/dev/null
cmake --build "$build" -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
labels='^(window|program)$'
count=$(ctest -N -L "$labels" | sed -n 's/^Total Tests: //p')
echo "Running each of $count window and program tests up to $runs times (sanitizers $sanitize)"
start=$SECONDS
ctest --output-on-failure -L "$labels" --repeat "until-fail:$runs" -j 2
echo "All $count tests passed $runs runs each ($((count * runs)) runs, $((SECONDS - start)) s)"
