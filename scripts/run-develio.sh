#!/usr/bin/env bash
# Runs Develio under Wine on a RAW file (a generated DNG when none is given). With a display the
# window opens there; without one it runs under Xvfb and a screenshot of the window is saved as
# build/develio-screenshot.png. Installs what is missing first (see README.md).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

raw=${1:-}
# Develio, the Version it starts at launch, the help file and the sample writer.
KDS_RUN_TARGETS="develio version kds_help make_test_dng" kds_run_prepare imagemagick x11-utils

if [ -z "$raw" ]; then
    raw=$KDS_BUILD/sample.dng
    kds_log "making a sample DNG: $raw"
    wine "$bin/make_test_dng.exe" "$(winepath -w "$raw")" 1200 800
    wineserver -w
fi
[ -f "$raw" ] || { echo "no such file: $raw" >&2; exit 2; }
winraw=$(winepath -w "$(cd "$(dirname "$raw")" && pwd)/$(basename "$raw")")

if [ -n "${DISPLAY:-}" ]; then
    kds_log "starting Develio on $raw"
    exec wine "$bin/Develio.exe" "$winraw"
fi

shot=$KDS_BUILD/develio-screenshot.png
kds_log "no display: running under Xvfb, screenshot to $shot"
export KDS_BIN=$bin KDS_RAW=$winraw KDS_SHOT=$shot KDS_WAIT=${KDS_WAIT:-12}
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    wine explorer /desktop=Develio,1280x1024 "$KDS_BIN/Develio.exe" "$KDS_RAW" &
    sleep "$KDS_WAIT"
    import -window root "$KDS_SHOT"
    wineserver -k || true
    wait || true
'
[ -f "$shot" ] && kds_log "saved $shot"
