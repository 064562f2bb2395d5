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

# A fault per row: file | text put at its end | what the report must say
# after the file and line | what the fault is.
while IFS='|' read -r file text said what; do
  fresh
  append "$file" "$text"
  check "$what fails, naming $file and the line" fails_naming "setup/$file:$line: $said"
done <<'ROWS'
engine/install.cpp|int installCalls = 0;|mutable global|a mutable object at namespace scope in the engine
engine/install.cpp|static std::mutex lock;|mutable global|a static mutable object at namespace scope in the engine
channel/events.cpp|std::atomic<int> sent{0};|mutable global|a mutable atomic in the channel
gate/runtime_gate.cpp|thread_local bool asked = false;|mutable global|a thread_local object in the gate
engine/autostart.cpp|  static InstalledPath path;|mutable global|a static local in the engine
engine/install.cpp|#include "host/webview_window.h"|engine may not include host|the engine including the host
engine/install.cpp|#include "calls/shared_state.h"|engine may not include calls|the engine including the calls
host/webview_window.cpp|#include "engine/install.h"|host may not include engine|the window component including the engine
host/webview_window.h|#include "calls/bound_calls.h"|host may not include calls|the window component including the calls
channel/events.cpp|#include "host/webview_window.h"|channel may not include host|the channel including the host
common/text.cpp|#include "engine/install.h"|common may not include engine|common including the engine
ROWS

# A new folder of sources must be given its place, or nothing in it is checked.
fresh
mkdir -p "$scratch/tree/setup/extras"
printf '#include "engine/install.h"\n' >"$scratch/tree/setup/extras/helper.cpp"
check "a folder of sources the table does not name fails, naming it" fails_naming "setup/extras:"

fresh
append engine/install.cpp "constexpr int kTries = 3;
const char* const kNames[] = {\"a\"};
  static constexpr int kLimit = 4;
  static const std::string kText;"
check "const and constexpr tables stay allowed" passes

finish "layering check"
