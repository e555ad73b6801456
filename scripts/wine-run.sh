#!/usr/bin/env bash
# Runs a Windows program under Wine with the test environment (CTest's cross-compiling emulator).
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine "$@"
rc=$?
exit $rc
