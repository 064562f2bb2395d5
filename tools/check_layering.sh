#!/bin/bash
# Fails when a source includes a header from a subsystem above its own.
# Dependencies run one way: main → host → engine → channel → common, and
# gate → common; nothing in setup/ reaches up, so the engine stays free of
# windows and the channel of the engine.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [common]="common"
  [channel]="channel common"
  [engine]="engine channel common"
  [gate]="gate common"
  [host]="host engine channel common"
  [main]="main host engine gate channel common"
)
status=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file line include; do
    target=$(sed -E 's/^#include "([a-z_]+)\/.*/\1/' <<<"$include")
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder may not include $target ($include)"
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "setup/$folder" --include='*.h' --include='*.cpp' || true)
done
[[ $status == 0 ]] && echo "layering: ok"
exit $status
