#!/bin/sh
# The file types install into a fresh XDG data folder: the MIME database
# knows both globs, and each desktop entry runs its program, quoted, with the
# file as one argument, even when the program's folder holds blanks, quotes,
# dollar signs and percent signs.
set -eu
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
XDG_DATA_HOME=$tmp/data "$root/scripts/install-file-types" '/opt/My $Apps/a"b%c' "$root/assets"
fail() { echo "FAIL: $*"; exit 1; }
grep -qx 'Exec="/opt/My \\\\$Apps/a\\\\"b%%c/LoomRun" /F %f' "$tmp/data/applications/keyloom-multi.desktop" ||
  fail "LoomRun's Exec line: $(grep Exec "$tmp/data/applications/keyloom-multi.desktop")"
grep -qx 'Exec="/opt/My \\\\$Apps/a\\\\"b%%c/KLProc" /QLX %f' "$tmp/data/applications/keyloom-single.desktop" ||
  fail "KLProc's Exec line"
grep -q 'MimeType=application/x-keyloom-macros;' "$tmp/data/applications/keyloom-multi.desktop" || fail "MimeType"
if command -v update-mime-database >/dev/null 2>&1; then
  grep -q 'application/x-keyloom-macros:\*\.klx' "$tmp/data/mime/globs2" || fail "klx glob"
  grep -q 'application/x-keyloom-single-macro:\*\.qlx' "$tmp/data/mime/globs2" || fail "qlx glob"
fi
echo ok
