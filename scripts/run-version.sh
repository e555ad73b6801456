#!/usr/bin/env bash
# Runs Version under Wine against a local update server on 127.0.0.1 that publishes a newer version
# with an information picture (KDS_NOTICE_PICTURE=WxH sets its size, 480x260 by default), so that the
# update notice and, after DOWNLOAD, the progress window can be seen. The server lives only for this run;
# the endpoint settings and the recorder stand-in registered as the browser live in a prefix of Version's
# own (build/x86_64/wineprefix-version), so the other run commands' prefix keeps its real settings. With a
# display the windows open there; without one it runs under Xvfb and saves build/version-notice.png and
# build/version-progress.png.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# Version, the internet-services stand-in and the recorder that stands in for the browser.
KDS_RUN_TARGETS="version kdsinet kds_standins" KDS_RUN_PREFIX=wineprefix-version kds_run_prepare imagemagick x11-utils xdotool

# What the server publishes: the definition and a picture.
site=$(mktemp -d)
server_pid=
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$site"' EXIT
mkdir -p "$site/version" "$site/info"
convert -size "${KDS_NOTICE_PICTURE:-480x260}" gradient:'#1c3f73-#5f8fd0' -fill white -font Liberation-Sans -pointsize 30 \
    -gravity center -annotate +0-30 'Kaldris Draw KDS 3.67' -pointsize 16 \
    -annotate +0+20 'Faster RAW development, new camera support' "$site/info/news.jpg"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base=http://127.0.0.1:$port
printf 'this=3.67\r\nlast=3.6602\r\nbeta=0\r\nfile=%s/download/kds_setup.exe\r\ninfo=%s/info/news.jpg\r\n' \
    "$base" "$base" > "$site/version/kaldris_draw_kds.txt"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
server_pid=$!

key='HKLM\SOFTWARE\Kaldris Draw KDS\Version'
wine reg add "$key" /v PrimaryServer /d "$base" /f >/dev/null 2>&1
wine reg add "$key" /v FallbackServer /d "$base" /f >/dev/null 2>&1
wine reg add "$key" /v AllowPlainHttp /t REG_DWORD /d 1 /f >/dev/null 2>&1
browser="\"$(winepath -w "$bin/standins/browser.exe")\" \"%1\""
for scheme in http https; do
    wine reg add "HKLM\\SOFTWARE\\Classes\\$scheme\\shell\\open\\command" /ve /d "$browser" /f >/dev/null 2>&1
done
# Version loads kdsinet.dll from its own folder: both go into a folder of their own.
run_dir=$KDS_BUILD/x86_64/version-run
mkdir -p "$run_dir"
cp "$bin/Version.exe" "$bin/standins/kdsinet.dll" "$run_dir/"
rm -f "$KDS_BUILD/version-browser.log"
export KDS_RECORDER_LOG=$(winepath -w "$KDS_BUILD/version-browser.log")

if [ -n "${DISPLAY:-}" ]; then
    kds_log "starting Version /force against $base"
    wine "$run_dir/Version.exe" /force
    exit 0
fi

kds_log "no display: running under Xvfb, screenshots to $KDS_BUILD/version-*.png"
export KDS_RUN=$run_dir KDS_OUT=$KDS_BUILD KDS_WAIT=${KDS_WAIT:-8}
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    wine explorer /desktop=Version,1024x768 "$KDS_RUN/Version.exe" /force &
    sleep "$KDS_WAIT"
    import -window root "$KDS_OUT/version-notice.png"
    xdotool key Return
    sleep 3
    import -window root "$KDS_OUT/version-progress.png"
    xdotool key Return
    sleep 2
    wineserver -k || true
    wait || true
'
kds_log "saved $KDS_BUILD/version-notice.png and $KDS_BUILD/version-progress.png"
