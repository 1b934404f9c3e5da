#!/usr/bin/env bash
# The Wine wrapper of the Windows builds, made from its template with
# stand-ins for wine and wineserver: it runs a program again (at most twice)
# only when all the program's tests passed and the loader then died of
# SIGSEGV, or when Wine could not start the program at all; and it runs
# programs only in a whole prefix, making one (once, for programs started
# at once) where there is none or where the last one's making was cut short.
#
#   check_wine_run.sh TEMPLATE WORKDIR
set -euo pipefail
template=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
# The stand-in server still running at the end is stopped.
trap '"$work/wineserver" -k' EXIT

# The stand-in's wineboot makes what a prefix holds (slowly, so that programs
# started at once meet while it runs), or fails when $work/boot-fails exists;
# each boot adds a line to $work/boots. A program's call plays one line of
# $work/plan: the output, then how it ends. A program that finds no server
# running ($work/server) starts it, which keeps the program's stderr open
# as Wine's server and services do (a sleep, its process number added to
# $work/holders).
cat >"$work/wine" <<'FAKE'
#!/usr/bin/env bash
dir=$(dirname "$0")
if [ ! -e "$dir/server" ]; then
    touch "$dir/server"
    sleep 30 </dev/null >/dev/null &
    echo $! >>"$dir/holders"
fi
if [ "$1" = wineboot ]; then
    echo boot >>"$dir/boots"
    [ ! -e "$dir/boot-fails" ] || exit 1
    mkdir -p "$WINEPREFIX/drive_c/windows/system32"
    touch "$WINEPREFIX/system.reg"
    sleep 0.5
    touch "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
    exit 0
fi
n=$(($(cat "$dir/calls" 2>/dev/null || echo 0) + 1))
echo "$TMPDIR" >"$dir/tmpdir"
echo "$n" >"$dir/calls"
IFS='|' read -r text ending < <(sed -n "${n}p" "$dir/plan")
printf '%b\r\n' "$text"
case "$ending" in
    segv) kill -SEGV $$ ;;
    *) exit "$ending" ;;
esac
FAKE
# The stand-in's wineserver (-k, and -w, which waits for its end) ends the server.
cat >"$work/wineserver" <<'FAKE'
#!/usr/bin/env bash
dir=$(dirname "$0")
if [ -f "$dir/holders" ]; then
    while read -r pid; do
        # Only one still running: a number whose sleep ended may be another's by now.
        if [ "$(tr -d '\0' <"/proc/$pid/cmdline" 2>/dev/null)" = sleep30 ]; then kill "$pid" 2>/dev/null || true; fi
    done <"$dir/holders"
    rm -f "$dir/holders"
fi
rm -f "$dir/server"
FAKE
chmod +x "$work/wine" "$work/wineserver"
# The paths go into the template's single quotes as the build puts them
# there (a quote of their own escaped), and no character of theirs is sed's.
quoted=${work//"'"/"'\\''"}
escaped=$(printf '%s\n' "$quoted" | sed -e 's/[\/&|]/\\&/g')
sed -e "s|@SDV_WINE_PREFIX@|$escaped/prefix|" -e "s|@SDV_WINE_ARCH@|win32|" -e "s|@SDV_WINESERVER@|$escaped/wineserver|" \
    -e "s|@SDV_WINE@|$escaped/wine|" "$template" >"$work/wine-run.sh"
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

lines () { if [ -f "$1" ]; then grep -c . "$1"; else echo 0; fi; }
# Readies the prefix: none; whole (made by a run); cut short (what a wineboot
# stopped early leaves: system.reg and a file of its making, no kernel32.dll);
# whole but for its kernel32.dll; or kept as the last case left it.
prefix_as () {
    rm -f "$work/boot-fails"
    case "$1" in
        none) rm -rf "$work/prefix" ;;
        whole|no-kernel32)
            rm -rf "$work/prefix" "$work/calls"
            echo "$passed|0" >"$work/plan"
            "$work/wine-run.sh" test.exe >/dev/null 2>&1
            [ "$1" = whole ] || rm "$work/prefix/drive_c/windows/system32/kernel32.dll" ;;
        cut-short)
            rm -rf "$work/prefix"
            mkdir -p "$work/prefix"
            touch "$work/prefix/system.reg" "$work/prefix/half-made" ;;
        kept) ;;
    esac
    rm -f "$work/boots" "$work/calls"
}
# name | prefix before | wineboot fails | expected exit code | boots | program calls
while IFS='|' read -r name before fails code boots calls; do
    prefix_as "$before"
    [ "$fails" = no ] || touch "$work/boot-fails"
    echo "$passed|0" >"$work/plan"
    status=0
    "$work/wine-run.sh" test.exe >"$work/out" 2>"$work/err" || status=$?
    got_boots=$(lines "$work/boots") got_calls=$(cat "$work/calls" 2>/dev/null || echo 0)
    why=
    [ "$status" = "$code" ] && [ "$got_boots" = "$boots" ] && [ "$got_calls" = "$calls" ] ||
        why="exit $status (want $code), $got_boots boots (want $boots), $got_calls calls (want $calls)"
    if [ "$before" = cut-short ] && [ -e "$work/prefix/half-made" ]; then
        why="the prefix cut short was used, not made again"
    fi
    if [ "$fails" = yes ] && ! grep -q 'wineboot could not make the Wine prefix' "$work/err"; then
        why="no word of the failed wineboot"
    fi
    if [ -n "$why" ]; then
        echo "FAIL $name: $why"
        cat "$work/out" "$work/err"
        bad=1
    else
        echo "ok   $name"
    fi
done <<CASES
no prefix: it is made, then the program runs|none|no|0|1|1
a whole prefix is used as it is|whole|no|0|0|1
a prefix whose making was cut short is made again|cut-short|no|0|1|1
a prefix that lost its kernel32.dll is made again|no-kernel32|no|0|1|1
wineboot fails: the program does not run|none|yes|1|1|0
after a failed wineboot, the next run makes the prefix|kept|no|0|1|1
CASES

# Programs started at once on no prefix: one makes it, all then run.
prefix_as none
for i in 1 2 3 4; do echo "$passed|0"; done >"$work/plan"
pids=()
for i in 1 2 3; do
    "$work/wine-run.sh" test.exe >"$work/out.$i" 2>&1 &
    pids+=($!)
done
failed_runs=0
for pid in "${pids[@]}"; do wait "$pid" || failed_runs=$((failed_runs + 1)); done
if [ "$(lines "$work/boots")" != 1 ] || [ "$failed_runs" != 0 ]; then
    echo "FAIL three programs at once: $(lines "$work/boots") boots (want 1), $failed_runs failed"
    cat "$work/out".*
    bad=1
else
    echo "ok   three programs started at once on no prefix: it is made once"
fi
# A program that starts the server ends for whoever reads the wrapper's
# output through a pipe when the program ends, not 30 seconds later when
# the server does.
rm -f "$work/server" "$work/calls"
echo "$passed|0" >"$work/plan"
start=$SECONDS
"$work/wine-run.sh" test.exe 2>&1 | cat >/dev/null
if [ $((SECONDS - start)) -lt 20 ]; then
    echo "ok   a program that starts Wine's server ends before the server"
else
    echo "FAIL the wrapper's output stayed open until Wine's server ended"
    bad=1
fi
# Wine's own temporary files (its server's folder) stay in the build tree.
if [ "$(cat "$work/tmpdir")" != "$work/prefix.tmp" ] || [ ! -d "$work/prefix.tmp" ]; then
    echo "FAIL Wine's TMPDIR is \"$(cat "$work/tmpdir")\", not the folder $work/prefix.tmp"
    bad=1
else
    echo "ok   Wine's TMPDIR is beside the prefix"
fi
exit $bad
