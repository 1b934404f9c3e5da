#!/usr/bin/env bash
# The Wine wrapper of the Windows builds, made from its template with a
# stand-in for wine: it runs a program again (at most twice) only when all
# the program's tests passed and the loader then died of SIGSEGV, or when
# Wine could not start the program at all.
#
#   check_wine_run.sh TEMPLATE WORKDIR
set -euo pipefail
template=$1 work=$2
rm -rf "$work"
mkdir -p "$work/prefix"
touch "$work/prefix/system.reg"

# The stand-in plays one line of $work/plan per call: the output, then how it ends.
cat >"$work/wine" <<'FAKE'
#!/usr/bin/env bash
dir=$(dirname "$0")
n=$(($(cat "$dir/calls" 2>/dev/null || echo 0) + 1))
echo "$n" >"$dir/calls"
IFS='|' read -r text ending < <(sed -n "${n}p" "$dir/plan")
printf '%b\r\n' "$text"
case "$ending" in
    segv) kill -SEGV $$ ;;
    *) exit "$ending" ;;
esac
FAKE
chmod +x "$work/wine"
sed -e "s|@SDV_WINE_PREFIX@|$work/prefix|" -e "s|@SDV_WINE_ARCH@|win32|" -e "s|@SDV_WINE@|$work/wine|" "$template" >"$work/wine-run.sh"
chmod +x "$work/wine-run.sh"

passed='[==========] 1 test from 1 test suite ran.\n[  PASSED  ] 1 test.'
nostart='Application could not be started, or no application associated with the specified file.\nShellExecuteEx failed: Internal error.'
failed='[  PASSED  ] 1 test.\n[  FAILED  ] 1 test, listed below:\n[  FAILED  ] A.B'
bad=0
# name | plan (one call per ';') | expected exit code | expected calls
while IFS='|' read -r name plan code calls; do
    tr ';' '\n' <<<"$plan" | sed 's/~/|/' >"$work/plan"
    rm -f "$work/calls"
    status=0
    "$work/wine-run.sh" test.exe >"$work/out" 2>"$work/err" || status=$?
    got=$(cat "$work/calls")
    if [ "$status" != "$code" ] || [ "$got" != "$calls" ] || grep -q $'\r' "$work/out"; then
        echo "FAIL $name: exit $status (want $code), $got calls (want $calls)"
        cat "$work/out" "$work/err"
        bad=1
    else
        echo "ok   $name"
    fi
done <<CASES
passed|$passed~0|0|1
passed, then Wine crashed; passes again|$passed~segv;$passed~0|0|2
passed, then Wine crashed twice; passes again|$passed~segv;$passed~segv;$passed~0|0|3
passed, then Wine crashed three times|$passed~segv;$passed~segv;$passed~segv|139|3
passed, Wine crashed, then a test failed|$passed~segv;$failed~1|1|2
a failed test, then Wine crashed|$failed~segv|139|1
a failed test|$failed~1|1|1
passed but exit code 1|$passed~1|1|1
no test output, Wine crashed|Project x: 3 elements~segv|139|1
passed, then another crash code|$passed~5|5|1
Wine could not start it; then it passes|$nostart~1;$passed~0|0|2
Wine could not start it three times|$nostart~1;$nostart~1;$nostart~1|1|3
Wine could not start it; then a test failed|$nostart~1;$failed~1|1|2
a failed test that prints the launcher's words|$failed\nShellExecuteEx failed~1|1|1
CASES
exit $bad
