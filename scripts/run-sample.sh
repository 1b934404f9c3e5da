#!/usr/bin/env bash
# Builds one variant (host 18 unless --host N is given) and runs the front
# end on the sample project, passing on the other arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
host=18
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --host) host=$2; shift 2 ;;
        *) args+=("$1"); shift ;;
    esac
done
scripts/deps.sh
cmake -S . -B "build/h$host" -DHOST_VERSION="$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "build/h$host" -j "$(nproc)" --target sdv-frontend >/dev/null
if [ ${#args[@]} -eq 0 ]; then
    args=(examples/hip-roof.json --command 32503)
fi
exec "build/h$host/host/frontend/sdv-frontend" "${args[@]}"
