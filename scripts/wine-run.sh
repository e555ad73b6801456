#!/usr/bin/env bash
# Runs a Windows program under Wine with the test environment (CTest's cross-compiling emulator).
# A test program that ends without GoogleTest's closing summary has crashed or left early, whatever
# exit code Wine hands back: after an unhandled fault and its debugger, that code has been 0.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
gtest=0
for a in "$@"; do
    case $a in --gtest*) gtest=1 ;; esac
done
# Wine writes into a file, which is followed onto this script's output, never straight into it: the
# wineserver and the prefix's service processes that the first program of a run starts inherit that
# program's output, and they outlive it. Were it CTest's pipe, CTest would wait for them, and every
# program that started them would be timed until the last program of the prefix had ended.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine "$@" > "$out" 2>&1 &
pid=$!
tail -s 0.1 -n +1 -f --pid=$pid "$out"
wait $pid
rc=$?
if [ $gtest = 1 ] && [ "$rc" -eq 0 ] && ! grep -q '^\[==========\] .* ran\.' "$out"; then
    echo "wine-run: $1 ended without its test summary (a crash or an early exit)" >&2
    rc=1
fi
exit $rc
