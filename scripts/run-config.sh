#!/usr/bin/env bash
# Runs Config under Wine with the given switches. With a display the dialog opens there and the command
# returns when it is closed; without one it runs under Xvfb for KDS_WAIT seconds (8) and a screenshot is
# saved as build/config-screenshot.png, or build/config-<switches>-screenshot.png with switches (one file
# per switch: build/config-plugins-screenshot.png for /plugins).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

KDS_RUN_TARGETS="config kds_help" kds_run_prepare imagemagick x11-utils

if [ -n "${DISPLAY:-}" ]; then
    exec wine "$bin/Config.exe" "$@"
fi

# The switches as a file-name part: "/plugins" gives "plugins", "/a /b" gives "a-b".
switches=$(printf '%s' "$*" | tr 'A-Z' 'a-z' | tr -cs 'a-z0-9' '-' | sed 's/^-*//; s/-*$//')
shot=$KDS_BUILD/config${switches:+-$switches}-screenshot.png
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
