#!/bin/bash
# Runs every test: the C++ tests under Wine (one throwaway prefix per run), the
# page tests in Chromium, the runtime gate's tests (download, signature check
# and bootstrap against local servers under Wine), and the end-to-end tests
# (the real setup program under Wine with our test browser runtime, its page in
# Chromium); also the build's other types and its installation
# (tools/check_build_types.sh), its reproducibility and signing
# (tools/check_reproducible.sh). Installs what they need first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
status=0
tools/check_format.sh || status=1
tools/check_layering.sh || status=1
# The other build types, packaging and a configure without Wine: early, before
# the long runs under Wine, and with only the Release program built.
tools/check_build_types.sh || status=1
# Two builds of the shipped type in other folders, byte-identical; then signing as a build
# step with a throwaway authority, and the unsigned program unchanged.
tools/check_reproducible.sh --with-signing || status=1
(cd build && xvfb-run -a --server-args="-screen 0 1280x1024x24" ctest --output-on-failure) || status=1
npm run --silent test:page || status=1
VX_BUILD_DIR="$PWD/build" xvfb-run -a --server-args="-screen 0 1280x1024x24" \
  npm run --silent test:runtime || status=1
VX_BUILD_DIR="$PWD/build" xvfb-run -a --server-args="-screen 0 1280x1024x24" \
  npm run --silent test:e2e || status=1
exit $status
