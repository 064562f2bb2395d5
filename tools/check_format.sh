#!/bin/bash
# Fails when a tracked C++ or page source differs from its formatter's output.
set -euo pipefail
cd "$(dirname "$0")/.."
# One formatter version: another clang-format sorts and wraps differently.
clang_format=clang-format-14
command -v "$clang_format" >/dev/null || {
  echo "$clang_format is missing (Debian package clang-format-14; tools/setup.sh installs it)" >&2
  exit 1
}
git ls-files '*.cpp' '*.h' | xargs "$clang_format" --dry-run --Werror
npm run --silent format:check
echo "formatting: ok"
