#!/bin/bash
# Throwaway Wine prefixes, made one way for every test and tool: each a copy
# of one template prefix that is made once per build folder (making a prefix
# takes Wine half a minute, copying one a second or two), with its Wine
# server kept running and Wine's services started before its first program.
#   test-prefix.sh template TEMPLATE   makes the template, if it is missing or
#                                      from another Wine
#   test-prefix.sh copy TEMPLATE DEST  and DEST/wine a copy of it, with
#                                      DEST/home as its HOME
#   test-prefix.sh remove DEST         ends DEST's Wine server, removes DEST
# Runs that start together wait for the one that makes the template. A
# template made under another USER names its profile after that user: a
# prefix for another user name needs a template of its own.
set -euo pipefail
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

make_template() {
  local template=$1 version
  mkdir -p "$(dirname "$template")"
  exec 9>"$template.lock"
  flock 9
  version=$(wine --version)
  if [ "$(cat "$template/ready" 2>/dev/null)" != "$version" ]; then
    rm -rf "$template"
    mkdir -p "$template/home"
    # Wine's server and services must not inherit the lock.
    WINEPREFIX=$template/wine HOME=$template/home wine wineboot --init >/dev/null 2>&1 9>&-
    # Everything written out, and no server left on the template.
    WINEPREFIX=$template/wine wineserver -w
    echo "$version" >"$template/ready"
  fi
  flock -u 9
  exec 9>&-
}

copy_template() {
  local template=$1 dest=$2 link target
  rm -rf "$dest/wine"
  mkdir -p "$dest/home"
  cp -a "$template/wine" "$dest/wine"
  # Wine links the user's Desktop, Documents and the like to folders of HOME:
  # each copy's links go to its own HOME, so no two prefixes share a Desktop.
  find "$dest/wine/drive_c/users" -type l -print0 | while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    case $target in
      "$template/home" | "$template/home/"*) ln -sfn "$dest/home${target#"$template/home"}" "$link" ;;
    esac
  done
}

# A server that outlives its programs saves each program the seconds Wine
# takes to wind one down and start the next. It detaches itself once ready;
# without our output, which it would hold open for as long as it lives. A
# fresh copy has no server yet: with one there, `wineserver -p` would end
# with status 2 and nothing would persist.
keep_running() {
  wineserver -p </dev/null >/dev/null 2>&1 ||
    { echo "no persistent Wine server for $WINEPREFIX" >&2; return 1; }
}

# Wine's services start with a prefix's first program and inherit its output:
# started here, they hold no program's output open, only this log.
start_services() {
  local log=$1/wineboot.log
  WINEDEBUG=err+all wine wineboot </dev/null >"$log" 2>&1 ||
    { echo "wineboot ended with status $?:" >&2; cat "$log" >&2; return 1; }
}

remove() {
  local dest=$1
  WINEPREFIX=$dest/wine wineserver -k 2>/dev/null || true
  # A server still ending would be found by the next prefix if that one got
  # the same inode (servers are keyed by it), and Wine fails to start.
  WINEPREFIX=$dest/wine wineserver -w 2>/dev/null || true
  rm -rf "$dest"
}

case "${1:-}" in
  template) make_template "$2" ;;
  copy)
    make_template "$2"
    copy_template "$2" "$3"
    export WINEPREFIX=$3/wine HOME=$3/home
    keep_running
    start_services "$3" ;;
  remove) remove "$2" ;;
  *) echo "usage: $0 template TEMPLATE | copy TEMPLATE DEST | remove DEST" >&2; exit 2 ;;
esac
