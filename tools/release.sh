#!/bin/bash
# Builds the setup program a distributor ships: the MinSizeRel configuration,
# without the tests, carrying the given application image, in the release
# folder; signs it when signing settings are given (as -D options or in the
# environment: VANTORIX_SIGN_CERT, VANTORIX_SIGN_KEY,
# VANTORIX_SIGN_PASSWORD_FILE, VANTORIX_SIGN_TIMESTAMP_URL). Then runs the
# release gate (tools/check_release.sh --whole-trees): every build type's
# whole tree with the tests, packaging, and its unsigned program rebuilt in
# another folder byte for byte. Prints the program's path, SHA-256 and size
# as key=value lines.
#   tools/release.sh [--build DIR] IMAGE [-DNAME=VALUE...]
# IMAGE is the application executable carried (VANTORIX.exe); "-" builds the
# stand-in. Other -D options (VANTORIX_WEBSITE, ...) go to every build.
set -euo pipefail
usage() { echo "usage: tools/release.sh [--build DIR] IMAGE|- [-DNAME=VALUE...]" >&2; exit 2; }
build="build-dist"
image=""
settings=()
signing=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) [ $# -ge 2 ] || usage; build=$2; shift 2 ;;
    -DVANTORIX_SIGN_*) signing+=("$1"); shift ;;
    -D*) settings+=("$1"); shift ;;
    -?*) usage ;;  # "-" alone is the image argument
    *) [ -z "$image" ] || usage; image=$1; shift ;;
  esac
done
[ -n "$image" ] || usage
if [ "$image" != - ]; then
  [ -f "$image" ] || { echo "no such image: $image" >&2; exit 2; }
  settings+=("-DVANTORIX_IMAGE=$(realpath "$image")")
fi
for name in VANTORIX_SIGN_CERT VANTORIX_SIGN_KEY VANTORIX_SIGN_PASSWORD_FILE \
  VANTORIX_SIGN_TIMESTAMP_URL; do
  if [ -n "${!name:-}" ]; then signing+=("-D$name=${!name}"); fi
done
# Files named relative to the current folder, for builds made elsewhere.
absolute() {
  if [[ $1 =~ ^(-D[A-Za-z_]+(:[A-Z]+)?=)(.+)$ && -f ${BASH_REMATCH[3]} ]]; then
    echo "${BASH_REMATCH[1]}$(realpath "${BASH_REMATCH[3]}")"
  else
    echo "$1"
  fi
}
for i in "${!signing[@]}"; do signing[i]=$(absolute "${signing[$i]}"); done
for i in "${!settings[@]}"; do settings[i]=$(absolute "${settings[$i]}"); done
mkdir -p "$build"
build=$(realpath "$build")
cd "$(dirname "$0")/.."
source tools/build_steps.sh
# A release is compiled from its sources, nothing taken from the compiler cache.
export VX_COMPILER_CACHE=0

# Settings of an earlier release in this folder (signing, image) must not linger.
no_signing=(-DVANTORIX_SIGN_CERT= -DVANTORIX_SIGN_KEY= -DVANTORIX_SIGN_PASSWORD_FILE=
  -DVANTORIX_SIGN_TIMESTAMP_URL=)
[ "$image" != - ] || settings+=(-DVANTORIX_IMAGE=)
echo "building the release in $build..." >&2
vx_build_logged "$build/release.log" . "$build" vantorix_setup -- -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DBUILD_TESTING=OFF "${settings[@]}" "${no_signing[@]}" "${signing[@]}" ||
  { echo "release=failed (log: $build/release.log)"; exit 1; }

# The gate: every build type's whole tree, and this program rebuilt elsewhere
# byte for byte (its unsigned form, where it was signed).
echo "checking the build types and that the release is reproducible..." >&2
gate=$(tools/check_release.sh --whole-trees --build "$build" "${settings[@]}") ||
  { echo "$gate"; echo "release=failed (the release gate)"; exit 1; }
reproducible=$(sed -n 's/^reproducible_sha256=//p' <<<"$gate")

program=$build/VANTORIX-Setup.exe
signed=no
[ ${#signing[@]} -eq 0 ] || signed=yes
echo "release_program=$program"
echo "release_signed=$signed"
echo "release_unsigned_sha256=$reproducible"
echo "release_sha256=$(sha256sum "$program" | cut -d' ' -f1)"
echo "release_size_bytes=$(stat -c %s "$program")"
