#!/usr/bin/env bash
# Builds one variant (host 18 unless --host N is given) and runs the front
# end, passing on the other arguments. Without any, it runs the default
# session on the sample estate and writes its JSON and SVG to build/sample-out.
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
    args=(examples/estate.json --out build/sample-out)
fi
exec "build/h$host/host/frontend/sdv-frontend" "${args[@]}"
