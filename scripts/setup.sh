#!/usr/bin/env bash
# Installs the Debian packages that the build (and with --test, the test suites) needs.
# Only missing packages are installed, so a second run installs nothing.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config
  libssl-dev nettle-dev libgcrypt20-dev libargon2-dev uuid-dev libicu-dev
  zlib1g-dev liblzma-dev libbz2-dev libzstd-dev libdeflate-dev
  libcli11-dev libfmt-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev libx11-dev
)
test_packages=(
  clang-16 libclang-rt-16-dev clang-format
  python3 zip unzip zstd 7zip argon2 xz-utils bzip2 time
  chromium brotli
  xvfb xauth xdotool webkit2gtk-driver dbus-daemon imagemagick fonts-dejavu-core
  lintian desktop-file-utils
)
# The page is built with Node; Debian's own (18 on Debian 12) is enough, and a newer one
# already on the machine is kept.
page_packages=()
command -v node >/dev/null 2>&1 || page_packages+=(nodejs)
command -v npm >/dev/null 2>&1 || page_packages+=(npm)

wanted=("${build_packages[@]}" "${page_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then wanted+=("${test_packages[@]}"); fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
