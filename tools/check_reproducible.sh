#!/bin/bash
# Checks that the build is reproducible: builds VANTORIX-Setup.exe once more
# (MinSizeRel, the shipped type, without the tests) from a copy of the checkout
# (its tracked and not ignored files, as they are now) in a folder of another
# path, with the build folder beside the copy rather than inside it, and
# compares it byte for byte with the program of an existing build of the
# shipped type (--build, default build/, as tools/build.sh makes it; its
# unsigned program where it was signed). On a difference it names the first
# differing offsets, the generated files that differ between the two build
# folders, and the difference of the two programs' headers. Also fails when
# either program holds a path of its build.
# With --with-signing it then checks signing in the new build folder against
# the reference program (tools/check_signing.sh).
# Arguments go to the new build's configure and must be those the existing
# build was made with, e.g. -DVANTORIX_IMAGE=/path/to/VANTORIX.exe (a relative
# path is taken from the current folder). Prints key=value lines.
#   tools/check_reproducible.sh [--with-signing] [--build DIR] [-DNAME=VALUE...]
set -euo pipefail
cmake_args=()
with_signing=no
reference_build=${VX_BUILD_DIR:-build}
while [ $# -gt 0 ]; do
  case $1 in
    --with-signing) with_signing=yes; shift; continue ;;
    --build) reference_build=$2; shift 2; continue ;;
  esac
  arg=$1
  shift
  # A file named by a relative path must still be found from the copy.
  if [[ $arg =~ ^(-D[A-Za-z_]+(:[A-Z]+)?=)(.+)$ && -e ${BASH_REMATCH[3]} ]]; then
    arg=${BASH_REMATCH[1]}$(realpath "${BASH_REMATCH[3]}")
  fi
  cmake_args+=("$arg")
done
reference_build=$(realpath "$reference_build")
cd "$(dirname "$0")/.."
source tools/build_steps.sh
scratch=$(mktemp -d /tmp/vantorix-reproducible.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# An empty type is the project's default, MinSizeRel.
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$reference_build/CMakeCache.txt" 2>/dev/null || true)
if [ "${type:-MinSizeRel}" != MinSizeRel ]; then
  echo "reproducible=no ($reference_build is not a MinSizeRel build: '${type}')"
  exit 1
fi
first=$reference_build/VANTORIX-Setup.exe
[ -f "$reference_build/unsigned/VANTORIX-Setup.exe" ] && first=$reference_build/unsigned/VANTORIX-Setup.exe
[ -f "$first" ] || { echo "reproducible=no (no program in $reference_build)"; exit 1; }

# The sources as they are, without build folders.
second_source=$scratch/a-longer-folder-name/second/checkout
second_build=$scratch/a-longer-folder-name/build-elsewhere
mkdir -p "$second_source"
git ls-files -z --cached --others --exclude-standard |
  xargs -0 -I{} sh -c 'test -e "$1" && printf "%s\0" "$1"' _ {} |
  tar --null -T - -cf - | tar -xf - -C "$second_source"
# Compiled anew, not taken from the compiler cache: the check is that
# compiling again gives the same bytes.
VX_COMPILER_CACHE=0 vx_build_logged "$second_build.log" "$second_source" "$second_build" \
  vantorix_setup -- \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF "${cmake_args[@]}" ||
  { echo "reproducible=no (the build in $second_build failed)"; exit 1; }
second=$second_build/VANTORIX-Setup.exe

status=0
for pair in "$first:$reference_build:$PWD" "$second:$second_build:$scratch"; do
  IFS=: read -r program build source <<<"$pair"
  for path in "$build" "$source"; do
    if grep -qaF "$path" "$program"; then
      echo "$program holds a build path:"
      strings -n 6 "$program" | grep -F "$path" | head -5
      status=1
    fi
  done
done

if cmp -s "$first" "$second"; then
  echo "reproducible_sha256=$(sha256sum "$first" | cut -d' ' -f1)"
  echo "reproducible_size_bytes=$(stat -c %s "$first")"
else
  status=1
  echo "the two programs differ; first differing offsets (decimal, then the bytes in octal):"
  cmp -l "$first" "$second" | head -20 || true
  echo "differing files of the two build folders (generated inputs and objects):"
  (cd "$second_build" && find . -type f \( -name '*.obj' -o -name '*.a' -o -name '*.exe' \
    -o -name '*.html' -o -name '*.bin' -o -name '*.cpp' \) | sort) | while read -r file; do
    [ -f "$reference_build/$file" ] || continue
    cmp -s "$reference_build/$file" "$second_build/$file" || echo "  $file"
  done
  echo "headers (existing build <, new build >):"
  diff <(x86_64-w64-mingw32-objdump -p "$first" | tail -n +3) \
    <(x86_64-w64-mingw32-objdump -p "$second" | tail -n +3) | head -40 || true
fi
if [ "$status" -ne 0 ]; then
  echo "reproducible=no"
  exit 1
fi
echo "reproducible=yes"
if [ "$with_signing" = yes ]; then
  tools/check_signing.sh "$second_build" "$first"
fi
