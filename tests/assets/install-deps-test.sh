#!/bin/sh
# scripts/install-deps on a stand-in system (its PATH holds recording
# stand-ins for id, dpkg-query, apt-get and sudo): root installs without sudo,
# another user through sudo, and without sudo is told in one message which
# packages are missing and how to install them; the test packages only come
# with --test.
set -eu
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

bin="$tmp/bin"
mkdir -p "$bin"
for tool in bash env grep; do ln -s "$(command -v $tool)" "$bin/$tool"; done
# Installed: everything but qt6-base-dev and libgtest-dev.
cat >"$bin/dpkg-query" <<'TOOL'
#!/bin/sh
for last; do :; done
case $last in qt6-base-dev|libgtest-dev) exit 1 ;; esac
printf 'install ok installed'
TOOL
printf '#!/bin/sh\necho "$FAKE_UID"\n' >"$bin/id"
printf '#!/bin/sh\necho "apt-get $*" >>"$CALLS"\n' >"$bin/apt-get"
printf '#!/bin/sh\necho "sudo $1" >>"$CALLS"\nexec "$@"\n' >"$tmp/sudo"
chmod 755 "$bin"/* "$tmp/sudo"

# Name | uid | sudo there | argument | exit | calls | message
while IFS='|' read -r name uid sudo arg code calls message; do
  rm -f "$tmp/calls" "$bin/sudo"
  touch "$tmp/calls"
  [ "$sudo" = yes ] && ln -s "$tmp/sudo" "$bin/sudo"
  status=0
  err=$(env -i PATH="$bin" FAKE_UID="$uid" CALLS="$tmp/calls" bash "$root/scripts/install-deps" $arg 2>&1 >/dev/null) ||
    status=$?
  [ "$status" = "$code" ] || fail "$name: exit $status; $err"
  got=$(tr '\n' ';' <"$tmp/calls")
  [ "$got" = "$calls" ] || fail "$name: calls '$got'"
  [ -z "$message" ] || [ "$err" = "$message" ] || fail "$name: said '$err'"
done <<'CASES'
root|0|no||0|apt-get update -qq;apt-get install -y -qq --no-install-recommends qt6-base-dev;|
root with sudo there|0|yes|--test|0|apt-get update -qq;apt-get install -y -qq --no-install-recommends qt6-base-dev libgtest-dev;|
user with sudo|1000|yes||0|sudo apt-get;apt-get update -qq;sudo env;apt-get install -y -qq --no-install-recommends qt6-base-dev;|
user without sudo|1000|no||1||install-deps: missing packages: qt6-base-dev. Install them as root with: apt-get install --no-install-recommends qt6-base-dev
user without sudo, test packages|1000|no|--test|1||install-deps: missing packages: qt6-base-dev libgtest-dev. Install them as root with: apt-get install --no-install-recommends qt6-base-dev libgtest-dev
CASES
echo ok
