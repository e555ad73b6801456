#!/usr/bin/env bash
# Runs Config under Wine with the given switches. With a display the dialog opens there; without one
# it runs under Xvfb and a screenshot is saved as build/config-screenshot.png.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

KDS_RUN_TARGETS="config kds_help" kds_run_prepare imagemagick x11-utils

if [ -n "${DISPLAY:-}" ]; then
    exec wine "$bin/Config.exe" "$@"
fi

shot=$KDS_BUILD/config-screenshot.png
kds_log "no display: running under Xvfb, screenshot to $shot"
export KDS_BIN=$bin KDS_SHOT=$shot KDS_WAIT=${KDS_WAIT:-8} KDS_ARGS="$*"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    wine explorer /desktop=Config,1024x768 "$KDS_BIN/Config.exe" $KDS_ARGS &
    sleep "$KDS_WAIT"
    import -window root "$KDS_SHOT"
    wineserver -k || true
    wait || true
'
[ -f "$shot" ] && kds_log "saved $shot"
