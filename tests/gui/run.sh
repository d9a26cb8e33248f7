#!/usr/bin/env bash
# Runs the window tests (tests/gui/*_test.mjs) against a build: each test file starts its own X
# server and session bus, so the files run side by side. Usage: run.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")"
export VELTRANE_BUILD_DIR="$(realpath "${1:-../../build/default}")"
exec node --test --test-reporter=spec ./*_test.mjs
