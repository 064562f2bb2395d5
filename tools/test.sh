#!/bin/bash
# Runs every test: the C++ tests under Wine (throwaway prefixes, copies of one
# made for the build), the page tests in Chromium, the runtime gate's tests
# (download, signature check and bootstrap against local servers under Wine),
# and the end-to-end tests (the real setup program under Wine with our fake
# WebView2 runtime, its page in Chromium); also the format and layering checks.
# Installs what they need first. Prints how long each part took.
# The release gate (other build types, reproducibility, signing) is
# tools/check_release.sh, which CI runs after this.
set -euo pipefail
. "$(dirname "$0")/fixed_layout.sh"
cd "$(dirname "$0")/.."
tools/setup.sh
status=0
# Processor seconds the whole machine has spent working since it started
# (all cores; Wine's server and the processes it starts count too), into $busy.
note_busy() {
  busy=$(awk -v hz="$(getconf CLK_TCK)" '/^cpu / { printf "%.0f", ($2 + $3 + $4 + $7 + $8 + $9) / hz }' /proc/stat)
}
cores=$(nproc)
# phase NAME COMMAND...: runs the command, notes a failure, says how long it
# took and how busy the machine's cores were meanwhile: a part that keeps
# them far from full waits more than it works.
phase() {
  local name=$1 start=$SECONDS before
  shift
  note_busy
  before=$busy
  "$@" || status=1
  note_busy
  local took=$((SECONDS - start))
  echo "== $name: $took s, cores busy $(((busy - before) * 100 / (took * cores > 0 ? took * cores : 1))) %"
}
phase build tools/build.sh
phase format tools/check_format.sh
phase layering bash -c 'tools/check_layering.sh && tools/check_layering_test.sh'
screen=(xvfb-run -a --server-args="-screen 0 1280x1024x24")
# The C++ tests mostly wait (on Wine, and on the time limits they prove):
# they keep the cores about 15 % busy. So they run beside the page and gate
# tests, which share nothing with them; their report follows those tests'.
ctest_log=$(mktemp)
trap 'rm -f "$ctest_log"' EXIT
(
  phase ctest bash -c 'cd build && exec "$@"' _ "${screen[@]}" ctest --output-on-failure
  exit $status
) >"$ctest_log" 2>&1 &
ctest_job=$!
phase page npm run --silent test:page
phase gate env VX_BUILD_DIR="$PWD/build" "${screen[@]}" npm run --silent test:gate
wait $ctest_job || status=1
cat "$ctest_log"
# Each end-to-end test file has its own prefix and X display.
phase e2e env VX_BUILD_DIR="$PWD/build" npm run --silent test:e2e
exit $status
