#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, the whole project instrumented) in build-fuzz,
# then runs every harness for a bounded time, side by side, starting from
# its seed corpus in fuzz/corpus/<harness>. Fails when a harness finds a
# crash, a leak, undefined behaviour or a broken property; the input that
# did it is kept in build-fuzz/artifacts/.
#
#   FUZZ_SECONDS=25 bash tools/fuzz.sh      # seconds per harness (default 25)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-25}

# clang and its sanitizer and fuzzer runtimes (idempotent, quick when present).
bash tools/setup.sh

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCOINWHEEL_FUZZ=ON -DCOINWHEEL_TESTS=OFF -DCOINWHEEL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

harnesses=()
for src in fuzz/fuzz_*.cpp; do
  harnesses+=("$(basename "$src" .cpp)")
done
cmake --build build-fuzz -j"$(nproc)" --target "${harnesses[@]}"

mkdir -p build-fuzz/artifacts build-fuzz/logs
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=abort_on_error=1
pids=()
for h in "${harnesses[@]}"; do
  work="build-fuzz/corpus/$h"
  mkdir -p "$work" "fuzz/corpus/$h"
  # The seeds stay read-only; what the run learns goes to build-fuzz.
  "build-fuzz/fuzz/$h" "$work" "fuzz/corpus/$h" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -artifact_prefix="build-fuzz/artifacts/$h-" -print_final_stats=1 \
    >"build-fuzz/logs/$h.log" 2>&1 &
  pids+=("$!")
done

failed=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$h.log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $h clean (${runs:-?} inputs in ${seconds}s)"
  else
    failed=1
    echo "fuzz: $h FAILED; log build-fuzz/logs/$h.log:"
    tail -n 40 "build-fuzz/logs/$h.log"
  fi
done
exit $failed
