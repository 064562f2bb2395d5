# Configuring and building, as every script here does it; sourced, not run.
# One generator, one job count and one way of reporting a failed build, so
# that the scripts' builds cannot drift apart.

# vx_configure SOURCE BUILD [CMAKE_ARGS...]: configures BUILD from SOURCE.
# Compiles go through ccache where the machine has it, unless
# VX_COMPILER_CACHE=0: most of a build is compiling what an earlier build on
# this machine compiled already. The cache takes the precompiled headers only
# when told to; with SOURCE as its base, clones in other folders share it.
vx_configure() {
  local source=$1 build=$2 launcher=""
  shift 2
  if [ "${VX_COMPILER_CACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
    launcher="env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
    launcher+=";CCACHE_BASEDIR=$(cd "$source" && pwd);ccache"
  fi
  cmake -S "$source" -B "$build" -G "Unix Makefiles" -DCMAKE_C_COMPILER_LAUNCHER="$launcher" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" "$@"
}

# vx_make BUILD [TARGETS...]: builds the targets (default: everything) on every core.
vx_make() {
  local build=$1
  shift
  make -C "$build" -j"$(nproc)" --no-print-directory "$@"
}

# vx_build_logged LOG SOURCE BUILD TARGETS -- [CMAKE_ARGS...]: configures and
# builds TARGETS (a space-separated list, "" for everything) with all output in
# LOG; on a failure prints the log's errors (or its tail) and returns 1.
vx_build_logged() {
  local log=$1 source=$2 build=$3 targets=$4
  shift 4
  [ "${1:-}" = -- ] && shift
  # shellcheck disable=SC2086  # the targets are words
  if vx_configure "$source" "$build" "$@" >"$log" 2>&1 && vx_make "$build" $targets >>"$log" 2>&1; then
    return 0
  fi
  grep -E 'error|Error' "$log" | head -40 || true
  grep -qE 'error|Error' "$log" || tail -40 "$log"
  return 1
}
