#!/bin/sh
# The data folder is seeded with the program's data only: the file-type
# templates stay out of it, and files the user already has there are kept.
set -eu
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

progdir=$(env -u KEYLOOM_HOME HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" "$root/scripts/seed-data-folder" "$root/assets")
[ "$progdir" = "$tmp/data/keyloom" ] || fail "data folder $progdir"
[ -f "$progdir/Icons/keyloom.svg" ] || fail "the icons were not seeded"
[ -f "$progdir/help/index.html" ] || fail "the help pages were not seeded"
[ "$(stat -c %a "$progdir")" = 700 ] || fail "a new data folder is $(stat -c %a "$progdir"), not 700"
for templates in applications mime; do
  [ ! -e "$progdir/$templates" ] || fail "$templates/ was copied into the data folder"
done

mkdir -p "$tmp/mine/Icons"
chmod 755 "$tmp/mine"
echo mine >"$tmp/mine/Icons/keyloom.svg"
KEYLOOM_HOME="$tmp/mine" XDG_DATA_HOME="$tmp/other" "$root/scripts/seed-data-folder" "$root/assets" >/dev/null
grep -qx mine "$tmp/mine/Icons/keyloom.svg" || fail "a file already there was replaced"
[ "$(stat -c %a "$tmp/mine")" = 755 ] || fail "the mode of a data folder already there was changed"
[ ! -e "$tmp/other" ] || fail "KEYLOOM_HOME given, yet the XDG data folder was written"
echo ok
