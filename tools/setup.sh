#!/usr/bin/env bash
# Installs the Debian packages Coinwheel needs. Idempotent and
# non-interactive; run as root.
#
#   bash tools/setup.sh           # everything: the program, its tests,
#                                 # benchmarks, fuzzing, PDF tools and an
#                                 # X server with a window manager
#   bash tools/setup.sh --run     # only what building and running the program needs
set -euo pipefail
program=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl1-mesa-dev libxcb1-dev
  fonts-dejavu-core
)
development=(
  libbenchmark-dev
  poppler-utils tzdata
  clang libclang-rt-14-dev
  xvfb openbox fluxbox icewm x11-utils x11-xserver-utils xdotool
  kwin-x11 kwin-style-breeze
  # The desktop font families the tests that measure text run under.
  fonts-noto-core fonts-cantarell fonts-inter fonts-liberation2 fonts-croscore
  fonts-open-sans fonts-roboto-unhinted fonts-freefont-ttf
)
case "${1:-}" in
  --run) packages=("${program[@]}") ;;
  "") packages=("${program[@]}" "${development[@]}") ;;
  *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
