#!/bin/bash
# Benchmark of a built setup program: times a silent update of an installed
# copy under Wine, as the median of several runs, against its floor (the
# 1.5 s pause plus seven 180 ms stage pauses), and reports the download: the
# setup program's size beside the application image it carries, and their
# ratio. Times include starting the process under Wine. Where the build has
# the test programs, it also times unpacking the carried image on its own
# (the probe's median and longest decoding, writing the decoded image into a
# file as the installation does, and the longest the copying stage would wait
# for the unpacking; and the median time start-up spends unpacking the
# carried page, in microseconds). Prints key=value lines.
#   tools/bench_silent_update.sh [--payload] [--build DIR] [--before SETUP] [runs]
#                                                             (default 7 runs)
# --build names the build to measure (default build/, as tools/build.sh
# makes it); it builds nothing there. --payload measures a program carrying
# an application of the real one's size instead, built for this in
# build/bench-payload/ (reused while its sources are unchanged): the
# build's application image padded to 9,009,152 bytes with the build
# machine's cmake executable, real program code that packs as a real
# application does. --before names another setup program carrying the same
# image, e.g. one built from the commit before a change with
# -DVANTORIX_IMAGE=build/bench-payload-image/VANTORIX.exe: its silent updates
# alternate with the measured program's in the same prefix, one of each per
# run, so that both see the same machine load; its figures are printed with
# the prefix before_.
set -euo pipefail
. "$(dirname "$0")/fixed_layout.sh"
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a "$0" "$@"; fi
source tools/build_steps.sh
runs=7
build=build
payload=no
before=""
while [ $# -gt 0 ]; do
  case $1 in
    --payload) payload=yes; shift ;;
    --build) build=$2; shift 2 ;;
    --before) before=$(realpath "$2"); shift 2 ;;
    *) runs=$1; shift ;;
  esac
done
probe=$build/test-programs/probe-unpack/probe-unpack.exe
image=$build/setup/image/VANTORIX.exe
[ -f "$image" ] || { echo "missing $image: run tools/build.sh first" >&2; exit 2; }

if [ "$payload" = yes ]; then
  padded=$build/bench-payload-image/VANTORIX.exe
  mkdir -p "$(dirname "$padded")"
  python3 tests/support/test_builds/pad_image.py "$image" "$(command -v cmake)" 9009152 "$padded.new"
  # Unchanged bytes keep their time stamp, so the second build stays as it is.
  cmp -s "$padded.new" "$padded" && rm "$padded.new" || mv "$padded.new" "$padded"
  image=$padded
  payload_build=$build/bench-payload
  vx_build_logged "$payload_build.log" . "$payload_build" vantorix_setup -- \
    -DBUILD_TESTING=OFF "-DVANTORIX_IMAGE=$(realpath "$padded")" >&2 ||
    { echo "the payload build failed (see $payload_build.log)" >&2; exit 1; }
  build=$payload_build
fi
setup=$build/VANTORIX-Setup.exe
[ -f "$setup" ] || { echo "missing $setup: run tools/build.sh first" >&2; exit 2; }

# A prefix as the tests make theirs: a copy of the build's template, its
# server kept running and its services started, as on a running system.
prefix_script=tests/support/wine/test-prefix.sh
scratch=$(mktemp -d)
trap '"$prefix_script" remove "$scratch"' EXIT
"$prefix_script" copy "$build/wine-template" "$scratch"
export WINEPREFIX="$scratch/wine" HOME="$scratch/home" WINEDEBUG=-all

now_ms() { date +%s%3N; }
stop_app() { wine taskkill /F /IM VANTORIX.exe >/dev/null 2>&1 || true; }

wine "$setup" --silent   # the first run installs; the timed runs update it
stop_app
# One silent update of the installed copy by program $1, in milliseconds.
timed_update() {
  local start
  start=$(now_ms)
  wine "$1" --silent >&2
  echo $(($(now_ms) - start))
  stop_app
}
median_of() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
times=()
before_times=()
for _ in $(seq "$runs"); do
  [ -z "$before" ] || before_times+=($(timed_update "$before"))
  times+=($(timed_update "$setup"))
done

median=$(median_of "${times[@]}")
floor=$(( 1500 + 7 * 180 ))
setup_size=$(stat -c %s "$setup")
image_size=$(stat -c %s "$image")
ratio() { awk -v s="$1" -v i="$image_size" 'BEGIN {printf "%.3f", s / i}'; }
echo "silent_update_runs=$runs"
echo "silent_update_times_ms=$(IFS=,; echo "${times[*]}")"
echo "silent_update_median_ms=$median"
echo "silent_update_floor_ms=$floor"
echo "silent_update_above_floor_ms=$(( median - floor ))"
echo "image_size_bytes=$image_size"
echo "setup_size_bytes=$setup_size"
echo "setup_to_image_ratio=$(ratio "$setup_size")"
if [ -n "$before" ]; then
  echo "before_setup=$before"
  echo "before_silent_update_times_ms=$(IFS=,; echo "${before_times[*]}")"
  echo "before_silent_update_median_ms=$(median_of "${before_times[@]}")"
  echo "before_setup_size_bytes=$(stat -c %s "$before")"
  echo "before_setup_to_image_ratio=$(ratio "$(stat -c %s "$before")")"
fi
if [ -f "$probe" ]; then
  wine "$probe" "$(winepath -w "$(realpath "$setup")")" 'C:\unpacked.exe' "$runs" | tr -d '\r'
fi
