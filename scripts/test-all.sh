#!/usr/bin/env bash
# Builds the four variants (hosts 15, 16 32-bit, 17, 18) and runs the whole
# test suite of each, the host-18 suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, the two fuzz targets for a short while
# (SDV_FUZZ_SECONDS each, default 30), and the four Windows builds (w15 to w18,
# MinGW-w64) with their whole suites under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
# A build has few large files, so one build leaves most cores idle: several
# variants build at once (each with -j$jobs; memory allows about one per 4 cores).
lanes=$(( jobs / 4 > 1 ? jobs / 4 : 1 ))
mkdir -p build

# Configures, builds and tests one variant; its output goes to build/NAME.log,
# the test run's to build/NAME.test.log, the outcome to build/NAME.result.
run_variant () {
    local name=$1; shift
    local log="build/$name.log" result="build/$name.result"
    echo running >"$result"
    if ! cmake -S . -B "build/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1; then
        echo configure >"$result"; return
    fi
    if ! cmake --build "build/$name" -j "$jobs" >>"$log" 2>&1; then
        echo build >"$result"; return
    fi
    # No test runs again here. Under Wine, the wrapper that runs each program
    # (build/wNN/wine-run.sh) runs it up to three times, in two cases only:
    # every test passed and Wine then died of SIGSEGV as the program ended,
    # or Wine could not start the program at all.
    if ctest --test-dir "build/$name" -j "$jobs" --output-on-failure --timeout 300 >"build/$name.test.log" 2>&1; then
        echo passed >"$result"
    else
        echo tests >"$result"
    fi
}

windows_variant () {
    local v=$1 toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
    [ "$v" = 16 ] && toolchain=$PWD/cmake/mingw-w64-i686.cmake
    # A fresh Wine prefix each run; the wrapper makes it on first use.
    local prefix=$PWD/build/w$v/wine-prefix
    rm -rf "$prefix" "$prefix.tmp"
    run_variant "w$v" -DHOST_VERSION="$v" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    # The wrapper keeps Wine's server folder in $prefix.tmp (as TMPDIR): the
    # server is found there.
    if [ -d "$prefix" ]; then TMPDIR=$prefix.tmp WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; fi
}

# The settings reader and the edge classification under libFuzzer, briefly.
fuzz_targets () {
    local result=build/fuzz.result seconds=${SDV_FUZZ_SECONDS:-30}
    echo running >"$result"
    if scripts/fuzz-settings.sh "$seconds" >build/fuzz.test.log 2>&1 &&
       scripts/fuzz-classify.sh "$seconds" >>build/fuzz.test.log 2>&1; then
        echo passed >"$result"
    else
        echo tests >"$result"
    fi
}

start () {
    while [ "$(jobs -rp | wc -l)" -ge "$lanes" ]; do wait -n || true; done
    "$@" &
}

# Longest first.
start run_variant h18-asan -DHOST_VERSION=18 -DSDV_SANITIZE=ON
start fuzz_targets
for v in 15 16 17 18; do
    start windows_variant "$v"
done
for v in 15 16 17 18; do
    start run_variant "h$v" -DHOST_VERSION="$v"
done
wait

failed=()
for name in h15 h16 h17 h18 h18-asan fuzz w15 w16 w17 w18; do
    echo "=== $name"
    result=$(cat "build/$name.result" 2>/dev/null || echo missing)
    case "$result" in
        configure) tail -n 30 "build/$name.log" ;;
        build) grep -E -A3 'error|warning' "build/$name.log" | head -n 60 ;;
        *) cat "build/$name.test.log" 2>/dev/null || true ;;
    esac
    [ "$result" = passed ] || failed+=("$name")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED variants: ${failed[*]}"
    exit 1
fi
echo "all variants passed"
