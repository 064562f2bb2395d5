#!/bin/bash
# The layering check's own test: on copies of setup/ with one fault put in
# each, the check must fail and name the fault's file and line; on the
# untouched copy, and with allowed forms put in, it must pass.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/check_report.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# fresh: a clean copy of the product's sources in $scratch/tree.
fresh() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  cp -a setup "$scratch/tree/setup"
}
# append FILE TEXT: adds TEXT (lines) at the end of FILE of the copy; the
# line number of its first line goes to $line.
append() {
  local file=$scratch/tree/setup/$1
  line=$(($(wc -l <"$file") + 1))
  printf '%s\n' "$2" >>"$file"
}
# fails_naming WHERE: the check fails and its report names WHERE.
fails_naming() {
  local said
  if said=$(tools/check_layering.sh "$scratch/tree" 2>&1); then return 1; fi
  grep -qF -- "$1" <<<"$said"
}
passes() { tools/check_layering.sh "$scratch/tree" >/dev/null 2>&1; }

fresh
check "the untouched sources pass" passes

# A fault per row: file | text put at its end | what the report must name.
while IFS='|' read -r file text what; do
  fresh
  append "$file" "$(printf '%b' "$text")"
  check "$what fails, naming $file" fails_naming "setup/$file:$line"
done <<'ROWS'
engine/install.cpp|int installCalls = 0;|a mutable object at namespace scope in the engine
engine/install.cpp|static std::mutex lock;|a static mutable object at namespace scope in the engine
channel/events.cpp|std::atomic<int> sent{0};|a mutable atomic in the channel
gate/runtime_gate.cpp|thread_local bool asked = false;|a thread_local object in the gate
engine/autostart.cpp|  static InstalledPath path;|a static local in the engine
ROWS

fresh
append engine/install.cpp '#include "host/host_state.h"'
check "the engine including the host fails, naming the line" \
  fails_naming "setup/engine/install.cpp:$line: engine may not include host"
fresh
append common/text.cpp '#include "engine/install.h"'
check "common including the engine fails" fails_naming "setup/common/text.cpp:$line: common may not include engine"

fresh
append engine/install.cpp "constexpr int kTries = 3;
const char* const kNames[] = {\"a\"};
  static constexpr int kLimit = 4;
  static const std::string kText;"
check "const and constexpr tables stay allowed" passes

finish "layering check"
