#!/bin/bash
# The release gate: what a shipped program must be beyond passing the tests.
# The other build types and packaging (tools/check_build_types.sh; with
# --whole-trees every type builds its whole tree with the tests), then the
# shipped program of an existing MinSizeRel build (--build, default build/)
# rebuilt elsewhere, byte for byte the same, and signing as a build step
# (tools/check_reproducible.sh --with-signing). -D settings go to the rebuild
# and must be those the existing build was made with.
#   tools/check_release.sh [--whole-trees] [--build DIR] [-DNAME=VALUE...]
set -euo pipefail
cd "$(dirname "$0")/.."
types=()
build=${VX_BUILD_DIR:-build}
settings=()
while [ $# -gt 0 ]; do
  case $1 in
    --whole-trees) types+=("$1"); shift ;;
    --build) build=$2; shift 2 ;;
    *) settings+=("$1"); shift ;;
  esac
done
status=0
VX_BUILD_DIR=$build tools/check_build_types.sh "${types[@]}" || status=1
tools/check_reproducible.sh --with-signing --build "$build" "${settings[@]}" || status=1
exit $status
