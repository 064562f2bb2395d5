#!/bin/bash
# Benchmark of the built setup program (builds nothing): times a silent update
# of an installed copy under Wine, as the median of several runs, against its
# floor (the 1.5 s pause plus seven 180 ms stage pauses), and reports how much
# the setup program adds to the application image it carries. Prints
# key=value lines. Times include starting the process under Wine.
#   tools/bench_silent_update.sh [runs]      (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
setup=build/VANTORIX-Setup.exe
image=build/setup/image/VANTORIX.exe
for f in "$setup" "$image"; do
  [ -f "$f" ] || { echo "missing $f: run tools/build.sh first" >&2; exit 2; }
done

if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a "$0" "$@"; fi
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine" HOME="$scratch/home" WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -p "$HOME"
wine wineboot --init >/dev/null 2>&1
wineserver -w

now_ms() { date +%s%3N; }
stop_app() { wine taskkill /F /IM VANTORIX.exe >/dev/null 2>&1 || true; }

wine "$setup" --silent   # the first run installs; the timed runs update it
stop_app
times=()
for _ in $(seq "$runs"); do
  start=$(now_ms)
  wine "$setup" --silent
  times+=($(( $(now_ms) - start )))
  stop_app
done

median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
floor=$(( 1500 + 7 * 180 ))
setup_size=$(stat -c %s "$setup")
image_size=$(stat -c %s "$image")
echo "silent_update_runs=$runs"
echo "silent_update_times_ms=$(IFS=,; echo "${times[*]}")"
echo "silent_update_median_ms=$median"
echo "silent_update_floor_ms=$floor"
echo "silent_update_above_floor_ms=$(( median - floor ))"
echo "setup_size_bytes=$setup_size"
echo "image_size_bytes=$image_size"
echo "setup_size_overhead_bytes=$(( setup_size - image_size ))"
