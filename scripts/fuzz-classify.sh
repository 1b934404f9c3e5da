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
# Seeds, in the target's encoding (tests/fuzz/fuzz_classify.cpp): one plane,
# a gable pair, a plane with a hole, a plane and its duplicate. A seed is a
# plane count (byte % 8 + 1), then per plane its flags (0x01 new, 0x40 with a
# hole, 0x80 a copy of the plane before), its slopes along x and y
# ((byte % 9 - 4) / 4: 0x04 none, 0x06 rising by 0.5 to +y, 0x02 falling), a
# base height (0x28: 2) and per contour a vertex count (byte % 8 + 3: 0x01 is
# four) with its points, each coordinate (byte % 64 - 32) / 4 (0x10 -4,
# 0x20 0, 0x30 4). The closing 0x00 asks for no wall or fill line and, being
# the last byte, for no failing allocation.
printf '\x00\x01\x04\x06\x28\x01\x10\x10\x30\x10\x30\x30\x10\x30\x00' >"$corpus/seed-one"
printf '\x01\x01\x04\x06\x28\x01\x10\x10\x30\x10\x30\x20\x10\x20\x01\x04\x02\x28\x01\x10\x20\x30\x20\x30\x30\x10\x30\x00' >"$corpus/seed-two"
printf '\x00\x41\x04\x06\x28\x01\x10\x10\x30\x10\x30\x30\x10\x30\x01\x1c\x1c\x1c\x24\x24\x24\x24\x1c\x00' >"$corpus/seed-hole"
printf '\x01\x01\x04\x06\x28\x01\x10\x10\x30\x10\x30\x30\x10\x30\x81\x00' >"$corpus/seed-duplicate"
build/fuzz-classify/tests/fuzz/fuzz_classify -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
    -rss_limit_mb=4096 "$corpus" 2>&1 | tail -n 12
echo "classification fuzzing: no crash in ${seconds}s"
