#!/bin/sh
# `make install` puts the programs (stripped), the shipped files (with the
# user guide the build printed) and the menu entry under the prefix, says so,
# and points file-type entries written by an earlier run at the installed
# program; nothing installed points into the build tree, and the user's data
# folder is left as it was, byte for byte.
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
# A real program with its symbols, where a compiler is at hand.
if command -v cc >/dev/null && command -v readelf >/dev/null; then
  echo 'int main(void) { return 0; }' | cc -g -x c - -o "$build/apps/PTRSPOT"
fi
echo 'not a program' >"$build/apps/cmake_install.cmake"
mkdir -p "$build/help"
echo '%PDF guide' >"$build/help/KLTUT.PDF"
apps="$tmp/data/applications"
mkdir -p "$apps"
printf '[Desktop Entry]\nExec="%s" /QLX %%f\nMimeType=application/x-keyloom-single-macro;\n' "$build/apps/LoomRun" \
  >"$apps/keyloom-single.desktop"

prefix="$tmp/pre fix"
out=$(env -u PREFIX HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" "$root/scripts/install-files" "$build" "$prefix")
for program in LoomRun LoomEdit; do
  [ -x "$prefix/bin/$program" ] || fail "$program not installed"
done
if [ -e "$build/apps/PTRSPOT" ]; then
  readelf -S "$build/apps/PTRSPOT" | grep -q '\.symtab' || fail "the compiler left no symbols to strip"
  readelf -S "$prefix/bin/PTRSPOT" | grep -q '\.symtab' && fail "PTRSPOT was installed with its symbols"
  "$prefix/bin/PTRSPOT" || fail "the stripped program does not run"
fi
[ ! -e "$prefix/bin/cmake_install.cmake" ] || fail "a build file was installed as a program"
for file in Icons/keyloom.svg help/index.html help/start.html help/trouble.html Samples.Klx FLOOP.WAV; do
  cmp -s "$root/assets/$file" "$prefix/share/keyloom-program/$file" || fail "$file was not installed"
done
cmp -s "$build/help/KLTUT.PDF" "$prefix/share/keyloom-program/help/KLTUT.PDF" || fail "the guide is not beside the help pages"
entry="$prefix/share/applications/keyloom-loomrun.desktop"
grep -qx "Exec=\"$prefix/bin/LoomRun\"" "$entry" || fail "menu entry: $(grep Exec "$entry")"
grep -qx "Icon=$prefix/share/keyloom-program/Icons/keyloom.svg" "$entry" || fail "menu icon: $(grep Icon "$entry")"
grep -qx "Exec=\"$prefix/bin/LoomRun\" /QLX %f" "$apps/keyloom-single.desktop" ||
  fail "file type entry: $(grep Exec "$apps/keyloom-single.desktop")"
grep -rq "$build" "$prefix" "$apps" && fail "something installed points into the build tree"
for said in "$prefix/bin" "$prefix/share/keyloom-program" "$entry" "$prefix/bin/LoomRun" "menu entry \"Keyloom\""; do
  case $out in *"$said"*) ;; *) fail "the closing message does not name $said: $out" ;; esac
done

# A build that printed no guide installs nothing.
rm "$build/help/KLTUT.PDF"
env -u PREFIX HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" "$root/scripts/install-files" "$build" "$tmp/none" 2>/dev/null &&
  fail "installed without the guide"
[ ! -e "$tmp/none" ] || fail "a build without the guide installed something"
echo '%PDF guide' >"$build/help/KLTUT.PDF"

# Without a prefix, the user's own ~/.local, beside the user's data folder,
# which an earlier install had filled: it stays as it was, and nothing new
# appears in it.
data="$tmp/home/.local/share/keyloom"
mkdir -p "$data/help"
printf 'my macros' >"$data/KLOOM.KLX"
printf 'my edited samples' >"$data/Samples.Klx"
printf 'old page' >"$data/help/index.html"
chmod 600 "$data/KLOOM.KLX" "$data/Samples.Klx"
before=$(cd "$data" && find . -printf '%p %m %s\n' | sort && cat KLOOM.KLX Samples.Klx help/index.html)
for round in 1 2; do
  out=$(env -u PREFIX -u XDG_DATA_HOME HOME="$tmp/home" "$root/scripts/install-files" "$build")
  case $out in *"$tmp/home/.local/bin/LoomRun"*) ;; *) fail "default prefix: $out" ;; esac
  [ -f "$tmp/home/.local/share/keyloom-program/Samples.Klx" ] || fail "round $round: nothing installed"
  after=$(cd "$data" && find . -printf '%p %m %s\n' | sort && cat KLOOM.KLX Samples.Klx help/index.html)
  [ "$after" = "$before" ] || fail "round $round changed the data folder: $after"
done
echo ok
