#!/usr/bin/env bash
# Builds one variant's front end (host 18 unless --host N is given) and runs
# it in the folder it was called from, passing on the other arguments, so
# their paths are taken from there. Without any, it runs the default session
# on the sample estate and writes its JSON and SVG to build/sample-out.
# The build is build/sample-hN in the checkout, without the test suite:
# only what that needs is installed (scripts/deps.sh --sample N).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage_line="usage: scripts/run-sample.sh [--host 15|16|17|18] [PROJECT.json [--script SESSION] [--out DIR] ...]"
usage () {
    cat <<EOF
$usage_line
Builds the front end of host N (default 18) in build/sample-hN of the checkout
and runs it in the current folder on PROJECT.json with the other arguments,
which are the front end's (README.md, "Running the front end yourself"); its
outputs go to DIR, default sdv-out. Without arguments: the default session on
examples/estate.json, written to build/sample-out.
EOF
}

host=18
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        -h|--help)
            usage
            exit 0 ;;
        --host)
            if [ $# -lt 2 ]; then
                printf '%s\n%s\n' "run-sample.sh: --host needs a host version (15, 16, 17 or 18)" "$usage_line" >&2
                exit 2
            fi
            case "$2" in
                15|16|17|18) host=$2 ;;
                *)
                    # %q escapes what the terminal would otherwise take raw.
                    printf 'run-sample.sh: --host %q: the host versions are 15, 16, 17 and 18\n%s\n' "$2" "$usage_line" >&2
                    exit 2 ;;
            esac
            shift 2 ;;
        *) args+=("$1"); shift ;;
    esac
done

"$root/scripts/deps.sh" --sample "$host"
build="$root/build/sample-h$host"
cmake -S "$root" -B "$build" -DHOST_VERSION="$host" -DSDV_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target sdv-frontend >/dev/null
if [ ${#args[@]} -eq 0 ]; then
    args=("$root/examples/estate.json" --out "$root/build/sample-out")
fi
exec "$build/host/frontend/sdv-frontend" "${args[@]}"
