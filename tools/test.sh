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
# Processor seconds used by the processes this script has waited for (Wine's
# server and services, which detach themselves, are not among them), into
# $waited. times must run in this shell: in a subshell it counts nothing.
cpu_note=$(mktemp)
trap 'rm -f "$cpu_note"' EXIT
note_waited_cpu() {
  times >"$cpu_note"
  waited=$(awk 'END { split($1, u, /[ms]/); split($2, s, /[ms]/); print u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$cpu_note")
}
# phase NAME COMMAND...: runs the command, notes a failure, says how long it
# took and the processor time it used: a phase that uses far less than its
# time on both cores waits more than it works.
phase() {
  local name=$1 start=$SECONDS before
  shift
  note_waited_cpu
  before=$waited
  "$@" || status=1
  note_waited_cpu
  echo "== $name: $((SECONDS - start)) s, processor $(awk -v a="$waited" -v b="$before" 'BEGIN { printf "%d", a - b }') s"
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
