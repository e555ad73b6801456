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
if [ $gtest = 0 ]; then
    wine "$@"
    exit $?
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine "$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
if [ "$rc" -eq 0 ] && ! grep -q '^\[==========\] .* ran\.' "$out"; then
    echo "wine-run: $1 ended without its test summary (a crash or an early exit)" >&2
    rc=1
fi
exit $rc
