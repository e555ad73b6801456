#!/usr/bin/env bash
# Runs the benchmarks (all, or those whose names contain the argument) under Wine.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

kds_setup
kds_fetch_libraw
kds_build x86_64
[ -f "$KDS_BUILD/x86_64/wineprefix/system.reg" ] || kds_wine_prefix "$KDS_BUILD/x86_64/wineprefix" null
export WINEPREFIX=$KDS_BUILD/x86_64/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Native baselines: pixman's scaled composite for bench_blit, built with the host compiler
# against Debian's pixman and run here first, its figures handed over in the environment.
case bench_blit in *"${1:-}"*)
    kds_install gcc libpixman-1-dev pkg-config
    native=$KDS_BUILD/native
    mkdir -p "$native"
    gcc -O2 -o "$native/pixman_scale" "$KDS_ROOT/bench/native/pixman_scale.c" $(pkg-config --cflags --libs pixman-1)
    kds_log "pixman_scale (native)"
    baseline=$("$native/pixman_scale")
    printf '%s\n' "$baseline"
    KDS_PIXMAN_BASELINE=$(printf '%s\n' "$baseline" | tr '\n' ';')
    export KDS_PIXMAN_BASELINE
    ;;
esac
for exe in "$KDS_BUILD"/x86_64/bin/bench_*.exe; do
    [ -e "$exe" ] || continue
    case "$(basename "$exe")" in *"${1:-}"*) ;; *) continue ;; esac
    kds_log "$(basename "$exe" .exe)"
    wine "$exe"
done
