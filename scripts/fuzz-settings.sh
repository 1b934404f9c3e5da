#!/usr/bin/env bash
# Builds the settings-reader fuzz target with clang and runs it for a bounded
# time (seconds, default 60) under AddressSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
mkdir -p build
cmake -S . -B build/fuzz -DHOST_VERSION=18 -DSDV_FUZZ=ON -DSDV_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/fuzz.log 2>&1 \
    || { tail -n 30 build/fuzz.log; exit 1; }
cmake --build build/fuzz -j "$(nproc)" --target fuzz_settings >>build/fuzz.log 2>&1 \
    || { grep -E -A3 'error|warning' build/fuzz.log | head -n 40; exit 1; }
mkdir -p build/fuzz/corpus
cp examples/Vorlan.ini build/fuzz/corpus/
build/fuzz/tests/fuzz/fuzz_settings -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    build/fuzz/corpus 2>&1 | tail -n 12
echo "settings fuzzing: no crash in ${seconds}s"
