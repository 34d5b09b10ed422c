#!/usr/bin/env bash
# Installs Quarrix: the packages it needs, a release build, the installation under the prefix
# (default /usr/local; QUARRIX_PREFIX to change), then starts the program when a display is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages "${QUARRIX_BUILD_PACKAGES[@]}"

prefix="${QUARRIX_PREFIX:-/usr/local}"
build="${QUARRIX_RELEASE_BUILD:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARRIX_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$build" -j "$(nproc)"
quarrix_as_root cmake --install "$build" >/dev/null
echo "Quarrix installed under $prefix"

program="$prefix/bin/quarrix"
if [ -x "$program" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  nohup "$program" >/dev/null 2>&1 &
  echo "Quarrix started"
fi
