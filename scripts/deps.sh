#!/usr/bin/env bash
# Installs what the builds need and a fresh machine lacks (Debian packages).
#   scripts/deps.sh                  everything scripts/test-all.sh builds: the
#                                    Linux builds with their tests, the fuzz
#                                    targets, the Windows cross builds and Wine
#   scripts/deps.sh --sample [HOST]  only what one variant's front end needs
#                                    (HOST 15 to 18, default 18; host 16 is a
#                                    32-bit build), as scripts/run-sample.sh
#                                    builds it, without the tests
# When another package run holds the package lock, it waits for it, up to
# SDV_APT_LOCK_WAIT seconds (default 600).
set -euo pipefail

usage () {
    echo "usage: scripts/deps.sh [--sample [15|16|17|18]]" >&2
    exit 2
}
sample=0
host=18
if [ $# -gt 0 ]; then
    [ "$1" = --sample ] || usage
    sample=1
    if [ $# -gt 1 ]; then host=$2; fi
    [ $# -le 2 ] || usage
    case "$host" in 15|16|17|18) ;; *) usage ;; esac
fi

need=()
command -v cmake >/dev/null || need+=(cmake)
# cmake only recommends make, and recommendations are not installed here.
command -v make >/dev/null || need+=(make)
command -v g++ >/dev/null || need+=(g++)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
# Boost.Geometry (header-only), for the project reader's ring checks.
[ -f /usr/include/boost/geometry.hpp ] || need+=(libboost-dev)
m32 () { echo 'int main(){}' | g++ -m32 -x c++ - -o /dev/null 2>/dev/null; }
if [ "$sample" = 1 ]; then
    if [ "$host" = 16 ] && ! m32; then need+=(g++-multilib); fi
else
    m32 || need+=(g++-multilib)
    [ -d /usr/src/googletest ] || need+=(googletest)
    [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
    command -v nm >/dev/null || need+=(binutils)
    # clang with its libFuzzer runtime, for the two fuzz targets.
    command -v clang++ >/dev/null || need+=(clang)
    compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' >/dev/null || need+=(libclang-rt-14-dev)
    command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64)
    command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686)
    [ -x /usr/lib/wine/wine64 ] || need+=(wine64)
    command -v wine >/dev/null || need+=(wine)
    # Wine's 32-bit part, for the host-16 module, comes from the i386 architecture.
    [ -x /usr/lib/wine/wine ] || need+=(wine32:i386)
fi
[ ${#need[@]} -gt 0 ] || exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${need[*]} (install them, or run this as root)" >&2
    exit 1
fi

# Runs a package command; while it fails because another package run holds
# the lock, tries again every 5 seconds until the wait is up. apt-get
# waits for dpkg's lock by itself (DPkg::Lock::Timeout), not for the lock
# of its package lists, and dpkg does not wait at all.
wait=${SDV_APT_LOCK_WAIT:-600}
deadline=$(( SECONDS + wait ))
log=$(mktemp)
trap 'rm -f "$log"' EXIT
locked_retry () {
    while :; do
        if "$@" 2>"$log"; then
            cat "$log" >&2
            return 0
        fi
        if ! grep -qiE 'could not get lock|unable to (acquire|lock)|locked by another process' "$log"; then
            cat "$log" >&2
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "another package run still holds the package lock after ${wait}s; run this again when it is done" >&2
            return 1
        fi
        echo "another package run holds the package lock; waiting for it" >&2
        sleep 5
    done
}
lock_timeout () { echo $(( deadline > SECONDS ? deadline - SECONDS : 0 )); }

echo "installing: ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
updated=${SDV_APT_UPDATED:-0}
if [[ " ${need[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    locked_retry dpkg --add-architecture i386
    updated=0
fi
if [ "$updated" != 1 ]; then
    locked_retry apt-get -o DPkg::Lock::Timeout="$(lock_timeout)" update -qq
fi
locked_retry apt-get -o DPkg::Lock::Timeout="$(lock_timeout)" install -y -qq \
    --no-install-recommends "${need[@]}" >/dev/null
