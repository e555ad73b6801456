#!/usr/bin/env bash
# Runs the benchmarks (all, or those whose names contain the argument) under Wine.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

kds_setup
kds_fetch_libraw
kds_build x86_64
[ -f "$KDS_BUILD/x86_64/wineprefix/system.reg" ] || kds_wine_prefix "$KDS_BUILD/x86_64/wineprefix" null
export WINEPREFIX=$KDS_BUILD/x86_64/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for exe in "$KDS_BUILD"/x86_64/bin/bench_*.exe; do
    [ -e "$exe" ] || continue
    case "$(basename "$exe")" in *"${1:-}"*) ;; *) continue ;; esac
    kds_log "$(basename "$exe" .exe)"
    wine "$exe"
done
