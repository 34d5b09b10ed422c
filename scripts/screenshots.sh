#!/usr/bin/env bash
# Renders a picture of every window (or of the named scene groups) into docs/screenshots, on the
# offscreen platform: no display needed. Usage: scripts/screenshots.sh [group...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages "${QUARRIX_BUILD_PACKAGES[@]}" "${QUARRIX_WINDOW_PACKAGES[@]}" \
  "${QUARRIX_TEST_PACKAGES[@]}"
build="${QUARRIX_SHOTS_BUILD:-$root/build/shots}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARRIX_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target quarrix_screenshots
QT_QPA_PLATFORM=offscreen QUARRIX_TEST_DATA="$root/data" \
  "$build/tests/windows/quarrix_screenshots" "$root/docs/screenshots" "$@"
