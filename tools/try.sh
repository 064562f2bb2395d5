#!/bin/bash
# Builds VANTORIX-Setup.exe and runs it under Wine in a throwaway prefix, on a
# virtual display unless one is given in DISPLAY. Arguments go to the setup
# program (e.g. --silent). The prefix is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
scratch=$(mktemp -d)
trap 'WINEPREFIX="$scratch/wine" wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
export WINEPREFIX="$scratch/wine" HOME="$scratch/home" WINEDEBUG=-all
mkdir -p "$HOME"
run() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi; }
run wine wineboot --init >/dev/null 2>&1
echo "Running VANTORIX-Setup.exe $* in a throwaway Wine prefix…"
run wine build/VANTORIX-Setup.exe "$@"
echo "VANTORIX-Setup.exe ended with exit status $?"
echo "Installed files:"; find "$WINEPREFIX/drive_c/users" -ipath '*Programs/VANTORIX*' 2>/dev/null || true
