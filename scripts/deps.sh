# Sourced by the set-up scripts: installs the Debian packages a step needs, skipping those present.
# Usage: quarrix_require_packages pkg...

quarrix_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

quarrix_require_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  quarrix_as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  quarrix_as_root apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# What every build needs (the document converter library reads PDF through poppler and the zip
# packages through libzip and libxml2).
QUARRIX_BUILD_PACKAGES=(g++ cmake ninja-build ccache pkg-config libpoppler-cpp-dev libzip-dev
  libxml2-dev)
# What the windows need to build and to run (offscreen and on a desktop).
QUARRIX_WINDOW_PACKAGES=(qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core shared-mime-info
  xdg-utils)
# What the test suite needs on top (the window tests that need a window manager run on an X server
# of their own with openbox, and trayer as the notification area).
QUARRIX_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox trayer libxcb1-dev)
# What remaking the document fixtures needs (tests/docconv/data/make_fixtures.sh).
QUARRIX_FIXTURE_PACKAGES=(libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
  poppler-utils)
# What the fuzz targets need.
QUARRIX_FUZZ_PACKAGES=(clang libclang-rt-dev)
