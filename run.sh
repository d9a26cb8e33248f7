#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program with the given arguments. The
# program runs in the folder this was started from, so relative paths mean what they say.
set -euo pipefail
repo=$(cd "$(dirname "$0")" && pwd)

(
  cd "$repo"
  scripts/setup.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --target vizaraze-vizedo
) >&2
exec "$repo/build/default/src/vizaraze-vizedo" "$@"
