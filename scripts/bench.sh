#!/usr/bin/env bash
# Builds the optimised configuration and runs every benchmark. Each benchmark measures the
# project against a peer in the same run; the ratios are what to read. Arguments go to each
# benchmark binary (for example --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --preset default >/dev/null
cmake --build --preset default
# The window's benchmark needs a display: a virtual one where there is none. A desktop also
# has a session bus, which the application joins at start: without one it would start a bus
# of its own on the way.
display=()
[[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && display=(xvfb-run -a -s "-screen 0 1280x1024x24")
[[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]] && display=(dbus-run-session -- "${display[@]}")
# Where each benchmark keeps its files. Those that measure the disk (their own comment says
# so) write into the build folder, on the project's disk: the system's temporary folder is a
# memory file system on many machines. The others keep the system's.
disk_files="$PWD/build/default/bench-files"
files_folder() {
  case "$1" in
    decrypt_file_bench | zip_extract_bench) mkdir -p "$disk_files" && echo "$disk_files" ;;
    *) echo "${TMPDIR:-/tmp}" ;;
  esac
}
for bench in build/default/bench/*_bench; do
  name=$(basename "$bench")
  printf '\n== %s\n' "$name"
  runner=()
  [[ "$name" == gui_* ]] && runner=("${display[@]}")
  TMPDIR=$(files_folder "$name") "${runner[@]}" "$bench" "$@"
done
printf '\n== page size\n'
scripts/page_size.sh
