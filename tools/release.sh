#!/bin/bash
# Builds the setup program a distributor ships: the MinSizeRel configuration,
# without the tests, carrying the given application image. First checks that
# the build is reproducible (tools/check_reproducible.sh, two builds in other
# folders), then builds in the release folder, signs when signing settings are
# given (as -D options or in the environment: VANTORIX_SIGN_CERT,
# VANTORIX_SIGN_KEY, VANTORIX_SIGN_PASSWORD_FILE, VANTORIX_SIGN_TIMESTAMP_URL),
# checks that its unsigned program is the reproducible one, and prints the
# program's path, SHA-256 and size as key=value lines.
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

echo "checking that the build is reproducible..." >&2
check=$(tools/check_reproducible.sh "${settings[@]}") || { echo "$check"; exit 1; }
reproducible=$(sed -n 's/^reproducible_sha256=//p' <<<"$check")

# Settings of an earlier release in this folder (signing, image) must not linger.
no_signing=(-DVANTORIX_SIGN_CERT= -DVANTORIX_SIGN_KEY= -DVANTORIX_SIGN_PASSWORD_FILE=
  -DVANTORIX_SIGN_TIMESTAMP_URL=)
[ "$image" != - ] || settings+=(-DVANTORIX_IMAGE=)
echo "building the release in $build..." >&2
cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF \
  "${settings[@]}" "${no_signing[@]}" "${signing[@]}" >"$build/release.log" 2>&1 &&
  make -C "$build" -j"$(nproc)" --no-print-directory vantorix_setup >>"$build/release.log" 2>&1 ||
  { tail -30 "$build/release.log"; echo "release=failed (log: $build/release.log)"; exit 1; }

program=$build/VANTORIX-Setup.exe
unsigned=$program
signed=no
if [ ${#signing[@]} -gt 0 ]; then
  signed=yes
  unsigned=$build/unsigned/VANTORIX-Setup.exe
fi
if [ "$(sha256sum "$unsigned" | cut -d' ' -f1)" != "$reproducible" ]; then
  echo "release=failed (the release's unsigned program differs from the reproducible build)"
  exit 1
fi
echo "release_program=$program"
echo "release_signed=$signed"
echo "release_unsigned_sha256=$reproducible"
echo "release_sha256=$(sha256sum "$program" | cut -d' ' -f1)"
echo "release_size_bytes=$(stat -c %s "$program")"
