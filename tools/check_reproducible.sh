#!/bin/bash
# Checks that the build is reproducible: copies the checkout (its tracked and
# not ignored files, as they are now) to two folders of different paths, builds
# VANTORIX-Setup.exe in each (MinSizeRel, the shipped type, without the tests, one build folder
# inside its copy and one beside it) and compares the two programs byte for
# byte. On a difference it names the first differing offsets, the generated
# files that differ between the two build folders, and the difference of the
# two programs' headers. Also fails when a program holds either copy's path.
# With --with-signing it then checks signing in the second build folder
# against the first program (tools/check_signing.sh).
# Arguments go to both configures, e.g. -DVANTORIX_IMAGE=/path/to/VANTORIX.exe
# (a relative path is taken from the current folder). Prints key=value lines.
#   tools/check_reproducible.sh [--with-signing] [-DNAME=VALUE...]
set -euo pipefail
cmake_args=()
with_signing=no
for arg in "$@"; do
  if [ "$arg" = --with-signing ]; then
    with_signing=yes
    continue
  fi
  # A file named by a relative path must still be found from the copies.
  if [[ $arg =~ ^(-D[A-Za-z_]+(:[A-Z]+)?=)(.+)$ && -e ${BASH_REMATCH[3]} ]]; then
    arg=${BASH_REMATCH[1]}$(realpath "${BASH_REMATCH[3]}")
  fi
  cmake_args+=("$arg")
done
cd "$(dirname "$0")/.."
scratch=$(mktemp -d /tmp/vantorix-reproducible.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# copy_checkout DEST: the sources as they are, without build folders.
copy_checkout() {
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard |
    xargs -0 -I{} sh -c 'test -e "$1" && printf "%s\0" "$1"' _ {} |
    tar --null -T - -cf - | tar -xf - -C "$1"
}

# build SOURCE BUILD: configures and builds the program alone.
build() {
  cmake -S "$1" -B "$2" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF \
    "${cmake_args[@]}" >"$2.log" 2>&1 &&
    make -C "$2" -j"$(nproc)" --no-print-directory vantorix_setup >>"$2.log" 2>&1 ||
    { tail -40 "$2.log"; echo "reproducible=no (the build in $2 failed)"; exit 1; }
}

first_source=$scratch/one/vantorix
first_build=$first_source/build
second_source=$scratch/a-longer-folder-name/second/checkout
second_build=$scratch/a-longer-folder-name/build-elsewhere
copy_checkout "$first_source"
copy_checkout "$second_source"
build "$first_source" "$first_build"
build "$second_source" "$second_build"
first=$first_build/VANTORIX-Setup.exe
second=$second_build/VANTORIX-Setup.exe

status=0
for program in "$first" "$second"; do
  if grep -qaF "$scratch" "$program"; then
    echo "$program holds a build path:"
    strings -n 6 "$program" | grep -F "$scratch" | head -5
    status=1
  fi
done

if cmp -s "$first" "$second"; then
  echo "reproducible_sha256=$(sha256sum "$first" | cut -d' ' -f1)"
  echo "reproducible_size_bytes=$(stat -c %s "$first")"
else
  status=1
  echo "the two programs differ; first differing offsets (decimal, then the bytes in octal):"
  cmp -l "$first" "$second" | head -20 || true
  echo "differing files of the two build folders (generated inputs and objects):"
  (cd "$first_build" && find . -type f \( -name '*.obj' -o -name '*.a' -o -name '*.exe' \
    -o -name '*.html' -o -name '*.bin' -o -name '*.cpp' \) | sort) | while read -r file; do
    cmp -s "$first_build/$file" "$second_build/$file" || echo "  $file"
  done
  echo "headers (first build <, second build >):"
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
