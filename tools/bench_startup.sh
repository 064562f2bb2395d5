#!/bin/bash
# Start-up benchmark of the interactive setup (builds nothing): runs the built
# VANTORIX-Setup.exe under Wine with our fake WebView2 runtime several times
# and prints key=value lines (median and max in milliseconds): from process
# start to the page's first script, and the parts spent in our own code before
# the runtime is asked for its environment and between the controller being
# ready and the page's navigation. tools/bench-startup.mjs says how each span
# is taken. Not a test: the goal for our own parts is under 50 ms.
#   tools/bench_startup.sh [runs]      (default 7)
set -euo pipefail
. "$(dirname "$0")/fixed_layout.sh"
cd "$(dirname "$0")/.."
build=${VX_BUILD_DIR:-build}
for f in "$build/VANTORIX-Setup.exe" "$build/test-programs/fake-webview2-runtime/EBWebView/x64/EmbeddedBrowserWebView.dll" \
  "$build/test-programs/startup-probe/startup_probe.exe"; do
  [ -f "$f" ] || { echo "missing $f: run tools/build.sh first" >&2; exit 2; }
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a --server-args="-screen 0 1280x1024x24" "$0" "$@"
fi
VX_BUILD_DIR="$(realpath "$build")" exec node tools/bench-startup.mjs "${1:-7}"
