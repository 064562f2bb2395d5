#!/bin/bash
# Configures and builds the setup program and the test programs into build/.
# Extra arguments go to CMake, e.g. -DVANTORIX_IMAGE=/path/to/VANTORIX.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G "Unix Makefiles" "$@" >/dev/null
make -C build -j"$(nproc)" --no-print-directory
