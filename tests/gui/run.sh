#!/usr/bin/env bash
# Runs the window tests (tests/gui/*_test.mjs, or the files named) against a build: each test
# file starts its own X server and session bus; run.mjs says how many run side by side.
# Usage: run.sh [BUILD_DIR [TEST_FILE...]]
set -euo pipefail
here=$(dirname "$0")
# The build folder and files are taken relative to where this was started, before moving here.
export VELTRANE_BUILD_DIR="$(realpath "${1:-$here/../../build/default}")"
files=()
for file in "${@:2}"; do files+=("$(realpath "$file")"); done
cd "$here"
exec node run.mjs "${files[@]}"
