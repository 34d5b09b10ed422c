# Sourced by the scripts that run the installed programs on a corpus of their own (kill test,
# damaged documents, benchmarks). Usage, with $root (the checkout) and $work (the work folder) set:
#
#   quarrix_release_install BUILD_FOLDER [CMAKE_OPTION...]
#
# Builds the programs and plug-ins in release mode in BUILD_FOLDER (configured there, windows left
# out, when it holds no build yet or when CMAKE_OPTIONs are given: -DQUARRIX_BENCH=ON adds the
# benchmarks), installs them into $work/prefix, gives them hives and a data
# folder of their own in $work (the user's settings and index start empty) and runs quarrix-setup.
# Sets `prefix` and `cli` (the installed quarrix-cli); exports QUARRIX_MACHINE_HIVE,
# QUARRIX_USER_HIVE and XDG_DATA_HOME, so every program the script runs uses that installation.

quarrix_release_install() {
  local build="$1"
  shift
  prefix="$work/prefix"
  if [ ! -f "$build/CMakeCache.txt" ] || (($# > 0)); then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARRIX_TESTS=OFF \
      -DQUARRIX_WINDOWS=OFF "$@" >/dev/null
  fi
  cmake --build "$build" -j 2 >/dev/null
  cmake --install "$build" --prefix "$prefix" >/dev/null
  export QUARRIX_MACHINE_HIVE="$work/machine.reg" QUARRIX_USER_HIVE="$work/user.reg"
  export XDG_DATA_HOME="$work/data"
  rm -rf "$XDG_DATA_HOME" "$QUARRIX_USER_HIVE"
  "$prefix/bin/quarrix-setup" >/dev/null
  cli="$prefix/bin/quarrix-cli"
}
