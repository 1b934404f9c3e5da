#!/usr/bin/env bash
# Builds the edge-classification fuzz target with clang and runs it for a
# bounded time (seconds, default 60) under AddressSanitizer and
# UndefinedBehaviorSanitizer. Its own build tree, so that it does not
# rebuild the settings fuzzer's.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
mkdir -p build
cmake -S . -B build/fuzz-classify -DHOST_VERSION=18 -DSDV_FUZZ=ON -DSDV_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/fuzz-classify.log 2>&1 \
    || { tail -n 30 build/fuzz-classify.log; exit 1; }
cmake --build build/fuzz-classify -j "$(nproc)" --target fuzz_classify >>build/fuzz-classify.log 2>&1 \
    || { grep -E -A3 'error|warning' build/fuzz-classify.log | head -n 40; exit 1; }
corpus=build/fuzz-classify/corpus
mkdir -p "$corpus"
# Seeds: one plane, a gable pair, a hole, a duplicate.
printf '\x00\x01\x04\x04\x00\x03\x10\x10\x30\x10\x30\x30' >"$corpus/seed-one"
printf '\x01\x01\x04\x00\x00\x03\x00\x00\x20\x00\x20\x20\x01\x04\x08\x00\x03\x00\x20\x20\x20\x20\x30' >"$corpus/seed-two"
printf '\x00\x41\x04\x04\x00\x03\x00\x00\x3f\x00\x3f\x3f\x03\x10\x10\x12\x10\x12\x12' >"$corpus/seed-hole"
printf '\x01\x01\x04\x00\x00\x03\x00\x00\x20\x00\x20\x20\x81' >"$corpus/seed-duplicate"
build/fuzz-classify/tests/fuzz/fuzz_classify -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
    -rss_limit_mb=4096 "$corpus" 2>&1 | tail -n 12
echo "classification fuzzing: no crash in ${seconds}s"
