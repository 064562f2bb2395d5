# Configuring and building, as every script here does it; sourced, not run.
# One generator, one job count and one way of reporting a failed build, so
# that the scripts' builds cannot drift apart.

# vx_configure SOURCE BUILD [CMAKE_ARGS...]: configures BUILD from SOURCE.
vx_configure() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G "Unix Makefiles" "$@"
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
