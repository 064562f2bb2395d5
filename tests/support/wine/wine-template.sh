#!/bin/bash
# Throwaway Wine prefixes for the tests, each a copy of one template prefix
# that is made once per build folder: making a prefix takes Wine half a
# minute, copying one a second or two.
#   wine-template.sh TEMPLATE [DEST] makes the template, if it is missing or
#                                    from another Wine; with DEST, copies it
#                                    to DEST/wine, with DEST/home as its HOME
# Test runs that start together wait for the one that makes the template.
set -euo pipefail
template=$1
dest=${2:-}
mkdir -p "$(dirname "$template")"
exec 9>"$template.lock"
flock 9
version=$(WINEDEBUG=-all wine --version)
if [ "$(cat "$template/ready" 2>/dev/null)" != "$version" ]; then
  rm -rf "$template"
  mkdir -p "$template/home"
  # Wine's server and services must not inherit the lock.
  WINEPREFIX=$template/wine HOME=$template/home WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wine wineboot --init >/dev/null 2>&1 9>&-
  # Everything written out, and no server left on the template.
  WINEPREFIX=$template/wine wineserver -w
  echo "$version" >"$template/ready"
fi
flock -u 9
[ -n "$dest" ] || exit 0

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
