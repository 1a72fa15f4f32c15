#!/usr/bin/env bash
# Installs what the program needs, builds it (no tests or benchmarks, in
# build-run/ so the test build keeps its own settings) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOINWHEEL_TESTS=OFF -DCOINWHEEL_BENCH=OFF
cmake --build build-run -j"$(nproc)" --target coinwheel
exec ./build-run/coinwheel
