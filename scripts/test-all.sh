#!/usr/bin/env bash
# Builds the four variants (hosts 15, 16 32-bit, 17, 18) and runs the whole
# test suite of each, then the host-18 suite once more under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
failed=()
run_variant () {
    local name=$1; shift
    local log="build/$name.log"
    echo "=== $name"
    if ! cmake -S . -B "build/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1; then
        tail -n 30 "$log"; failed+=("$name"); return
    fi
    if ! cmake --build "build/$name" -j "$jobs" >>"$log" 2>&1; then
        grep -E -A3 'error|warning' "$log" | head -n 60; failed+=("$name"); return
    fi
    if ! ctest --test-dir "build/$name" -j "$jobs" --output-on-failure --timeout 300; then
        failed+=("$name")
    fi
}
mkdir -p build
for v in 15 16 17 18; do
    run_variant "h$v" -DHOST_VERSION=$v
done
run_variant "h18-asan" -DHOST_VERSION=18 -DSDV_SANITIZE=ON
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED variants: ${failed[*]}"
    exit 1
fi
echo "all variants passed"
