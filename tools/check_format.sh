#!/bin/bash
# Fails when a tracked C++ or page source differs from its formatter's output.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
npm run --silent lint:page
echo "formatting: ok"
