#!/usr/bin/env bash
# Runs the window tests (tests/gui/*_test.mjs) against a build: each test file starts its own X
# server and session bus, so the files run side by side. Usage: run.sh [BUILD_DIR]
set -euo pipefail
here=$(dirname "$0")
# The build folder is taken relative to where this was started, before moving here.
export VELTRANE_BUILD_DIR="$(realpath "${1:-$here/../../build/default}")"
cd "$here"
exec node --test --test-reporter=tap ./*_test.mjs
