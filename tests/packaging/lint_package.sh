#!/bin/sh
# Builds the Debian package from a build tree into a folder of its own and has lintian check
# it: the manual page inside, and no error (E:) or warning (W:) line.
set -eu
build=$1
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/setup.sh --test)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/*.deb)
if ! dpkg-deb -c "$deb" | grep -q ' ./usr/share/man/man1/vizaraze-vizedo\.1\.gz$'; then
  echo "the package holds no manual page"
  exit 1
fi
# lintian ends with 1 when it finds an error; anything above is a failure of its own.
status=0
lintian "$deb" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
[ "$status" -le 1 ] || exit 1
! grep -q -E '^[EW]: ' "$work/lintian.log"
