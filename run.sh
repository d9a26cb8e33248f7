#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh >&2
cmake --preset default >/dev/null
cmake --build --preset default --target vizaraze-vizedo >&2
exec build/default/src/vizaraze-vizedo "$@"
