#!/bin/sh
# `make install` puts the programs, the data (with the user guide the build
# printed) and the menu entry under the prefix and points file-type entries written by an earlier run at the
# installed program; nothing installed points into the build tree.
set -eu
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

build="$tmp/build tree"
mkdir -p "$build/apps/CMakeFiles"
for program in LoomRun LoomEdit; do
  printf '#!/bin/sh\n' >"$build/apps/$program"
  chmod 755 "$build/apps/$program"
done
echo 'not a program' >"$build/apps/cmake_install.cmake"
mkdir -p "$build/help"
echo '%PDF guide' >"$build/help/KLTUT.PDF"
apps="$tmp/data/applications"
mkdir -p "$apps"
printf '[Desktop Entry]\nExec="%s" /QLX %%f\nMimeType=application/x-keyloom-single-macro;\n' "$build/apps/LoomRun" \
  >"$apps/keyloom-single.desktop"

prefix="$tmp/pre fix"
out=$(env -u PREFIX HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" "$root/scripts/install-files" "$build" "$prefix")
[ "$out" = "$prefix/bin/LoomRun" ] || fail "printed $out"
for program in LoomRun LoomEdit; do
  [ -x "$prefix/bin/$program" ] || fail "$program not installed"
done
[ ! -e "$prefix/bin/cmake_install.cmake" ] || fail "a build file was installed as a program"
[ -f "$prefix/share/keyloom/Icons/keyloom.svg" ] || fail "the data was not installed"
cmp -s "$build/help/KLTUT.PDF" "$prefix/share/keyloom/help/KLTUT.PDF" || fail "the guide is not beside the help pages"
entry="$prefix/share/applications/keyloom-loomrun.desktop"
grep -qx "Exec=\"$prefix/bin/LoomRun\"" "$entry" || fail "menu entry: $(grep Exec "$entry")"
grep -qx "Icon=$prefix/share/keyloom/Icons/keyloom.svg" "$entry" || fail "menu icon: $(grep Icon "$entry")"
grep -qx "Exec=\"$prefix/bin/LoomRun\" /QLX %f" "$apps/keyloom-single.desktop" ||
  fail "file type entry: $(grep Exec "$apps/keyloom-single.desktop")"
grep -rq "$build" "$prefix" "$apps" && fail "something installed points into the build tree"

# A build that printed no guide installs nothing.
rm "$build/help/KLTUT.PDF"
env -u PREFIX HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" "$root/scripts/install-files" "$build" "$tmp/none" 2>/dev/null &&
  fail "installed without the guide"
[ ! -e "$tmp/none" ] || fail "a build without the guide installed something"
echo '%PDF guide' >"$build/help/KLTUT.PDF"

# Without a prefix, the user's own ~/.local.
out=$(env -u PREFIX HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" "$root/scripts/install-files" "$build")
[ "$out" = "$tmp/home/.local/bin/LoomRun" ] || fail "default prefix gave $out"
echo ok
