#!/bin/bash
# Builds VANTORIX-Setup.exe and runs it under Wine in a throwaway prefix that
# is removed afterwards.
#   tools/try.sh            the interactive setup, with our fake WebView2 runtime
#                           showing its page in Chromium (tools/try-setup.mjs):
#                           with a display (DISPLAY set) a person clicks through
#                           it; without one the wizard is walked as a user would,
#                           with screenshots of each pane in build/screenshots/try/.
#                           Prints what was installed.
#   tools/try.sh --silent   the silent update: installs into the prefix and starts
#                           the application. Any arguments go to the program.
set -euo pipefail
. "$(dirname "$0")/fixed_layout.sh"
cd "$(dirname "$0")/.."
tools/setup.sh
# The silent update on a virtual display of its own when there is none: the
# prefix's services, the program and the application it starts share it.
if [ $# -gt 0 ] && [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a "$0" "$@"; fi
# Only what the try runs: the program, and for the interactive setup our fake
# WebView2 runtime and stand-in PowerShell (the whole tree with its test
# programs takes several times as long).
if [ $# -eq 0 ]; then
  tools/build.sh --targets "vantorix_setup fake_webview2_runtime fake_webview2_browser fake_powershell"
else
  tools/build.sh --targets vantorix_setup
fi
if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}" ]; then exec node tools/try-setup.mjs interactive; fi
  exec xvfb-run -a --server-args="-screen 0 1280x1024x24" \
    node tools/try-setup.mjs walk build/screenshots/try
fi
# A prefix as the tests make theirs: a copy of the build's template.
prefix_script=tests/support/wine/test-prefix.sh
scratch=$(mktemp -d)
trap '"$prefix_script" remove "$scratch"' EXIT
"$prefix_script" copy build/wine-template "$scratch"
export WINEPREFIX="$scratch/wine" HOME="$scratch/home" WINEDEBUG=-all
echo "Running VANTORIX-Setup.exe $* in a throwaway Wine prefix…"
status=0
wine build/VANTORIX-Setup.exe "$@" || status=$?
echo "VANTORIX-Setup.exe ended with exit status $status"
echo "Installed files:"; find "$WINEPREFIX/drive_c/users" -ipath '*Programs/VANTORIX*' 2>/dev/null || true
