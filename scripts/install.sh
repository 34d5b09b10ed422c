#!/usr/bin/env bash
# Installs Quarrix: the packages it needs, a release build, the installation under the prefix
# (default ~/.local, so that no root is needed to use it; QUARRIX_PREFIX to change) and its set-up
# (quarrix-setup: plug-in registration and machine settings). Then it starts the program when a
# display is there; without one it shows that the installation works through the terminal front:
# a user without zones gets the installed sample documents as a first zone "Samples", and a sample
# query runs on it. Running it again updates the installation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages "${QUARRIX_BUILD_PACKAGES[@]}" "${QUARRIX_WINDOW_PACKAGES[@]}"

prefix="${QUARRIX_PREFIX:-${HOME:?}/.local}"
build="${QUARRIX_RELEASE_BUILD:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARRIX_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$build" -j "$(nproc)"

# The prefix's owner installs; root only for a prefix this user cannot write.
as_owner=()
if ! mkdir -p "$prefix" 2>/dev/null || [ ! -w "$prefix" ]; then as_owner=(quarrix_as_root); fi
"${as_owner[@]}" cmake --install "$build" >/dev/null
"${as_owner[@]}" "$prefix/bin/quarrix-setup"
echo "Quarrix installed under $prefix"
echo "Live zones are followed by: systemctl --user enable --now quarrix-watch.service"

program="$prefix/bin/quarrix"
if [ -x "$program" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  nohup "$program" >/dev/null 2>&1 &
  echo "Quarrix started"
else
  cli="$prefix/bin/quarrix-cli"
  if [ -z "$("$cli" zones)" ]; then
    "$cli" create Samples --type all --dir "$prefix/lib/quarrix/samples"
  fi
  if "$cli" zones | cut -f1 | grep -qx Samples; then
    "$cli" search Samples "${QUARRIX_SAMPLE_QUERY:-lighthouse}"
  fi
fi
