#!/bin/bash
# Runs every test: the C++ tests under Wine (throwaway prefixes, copies of one
# made for the build), the page tests in Chromium, the runtime gate's tests
# (download, signature check and bootstrap against local servers under Wine),
# and the end-to-end tests (the real setup program under Wine with our test
# browser runtime, its page in Chromium); also the format and layering checks.
# Installs what they need first. Prints how long each part took.
# The release gate (other build types, reproducibility, signing) is
# tools/check_release.sh, which CI runs after this.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
status=0
# phase NAME COMMAND...: runs the command, notes a failure, says how long it took.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@" || status=1
  echo "== $name: $((SECONDS - start)) s"
}
phase build tools/build.sh
phase format tools/check_format.sh
phase layering tools/check_layering.sh
screen=(xvfb-run -a --server-args="-screen 0 1280x1024x24")
phase ctest bash -c 'cd build && exec "$@"' _ "${screen[@]}" ctest --output-on-failure
phase page npm run --silent test:page
phase runtime env VX_BUILD_DIR="$PWD/build" "${screen[@]}" npm run --silent test:runtime
# Each end-to-end test file has its own prefix and X display.
phase e2e env VX_BUILD_DIR="$PWD/build" npm run --silent test:e2e
exit $status
