#!/bin/bash
# Fails when a source includes a header from a subsystem above its own.
# Dependencies run one way: main → calls → host → channel → common,
# calls → engine → channel, gate → common and image (the stand-in
# application) → common; nothing in setup/ reaches up,
# so the engine stays free of windows, the channel of the engine, and the
# window component (host) knows neither the engine nor the setup's calls.
# Fails too on mutable state in the engine, the channel and the gate: what
# they talk to is passed in by start-up, never kept in a global (see below).
#   check_layering.sh [ROOT]   checks ROOT/setup (default: this checkout)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
declare -A allowed=(
  [common]="common"
  [channel]="channel common"
  [engine]="engine channel common"
  [gate]="gate common"
  [host]="host channel common"
  [calls]="calls host engine channel common"
  [main]="main calls host engine gate channel common"
  [image]="image common"
)
status=0
# A folder of sources the table does not name would go unchecked: it must
# take its place in the table first.
while read -r folder; do
  if [[ -z ${allowed[$folder]+named} ]]; then
    echo "setup/$folder: sources in a folder the layering does not name; give it its place above"
    status=1
  fi
done < <(find setup -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | cut -d/ -f1 | sort -u)
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file line include; do
    [[ $include =~ ^#include\ \"([a-z_]+)/ ]]
    target=${BASH_REMATCH[1]}
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder may not include $target ($include)"
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "setup/$folder" --include='*.h' --include='*.cpp' || true)
done

# Mutable globals, in the shape clang-format gives them:
#  - at namespace scope (column 0): an object declared without const or
#    constexpr, e.g. `ScriptTarget* window = nullptr;`, `std::mutex lock;`,
#    `static int calls;`, `std::atomic<int> n{0};`;
#  - in a function or class (indented): a static or thread_local object
#    without const or constexpr, e.g. `static InstalledPath path;`, which is
#    what a function returning a static local by reference holds.
# Allowed: constexpr and const objects (tables, resolved system functions),
# functions and static member functions, types, using declarations.
# Not seen: an object constructed with parentheses (`static X x(1);`) and a
# type that spells a function type (`std::function<void()>`).
notConst='(?!(const|constexpr|inline|using|typedef|return|namespace|template|struct|class|enum|union|extern|friend|static|thread_local)\b)'
declarator='[A-Za-z_][\w:<>, ]*[\w>][ *&]+\**\w+(\[[^]]*\])? *(=(?!=)|\{|;)'
namespaceObject="^((static|thread_local) )?$notConst$declarator"
staticLocal="^\s+(static|thread_local)\s+(?!(const|constexpr)\b)$declarator"
for folder in engine channel gate; do
  while IFS=: read -r file line text; do
    echo "$file:$line: mutable global ($text); pass it in from start-up instead"
    status=1
  done < <(grep -rnP "$namespaceObject|$staticLocal" "setup/$folder" --include='*.h' \
    --include='*.cpp' || true)
done

[[ $status == 0 ]] && echo "layering: ok"
exit $status
