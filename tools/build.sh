#!/bin/bash
# Configures and builds into build/: everything (the setup program and the
# test programs), or only the targets named with --targets.
# Other arguments go to CMake, e.g. -DVANTORIX_IMAGE=/path/to/VANTORIX.exe.
#   tools/build.sh [--targets "TARGET..."] [-DNAME=VALUE...]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build_steps.sh
targets=""
if [ "${1:-}" = --targets ]; then
  targets=$2
  shift 2
fi
vx_configure . build "$@" >/dev/null
# shellcheck disable=SC2086  # the targets are words
vx_make build $targets
