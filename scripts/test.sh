#!/usr/bin/env bash
# Builds everything for both architectures and runs the tests under Wine.
# Installs what is missing first (see README.md); a second run is incremental.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

kds_setup
kds_fetch_libraw
kds_build x86_64
kds_build i686
# The x86_64 programs once more without optimisation, so that what -O2 hides (a broken link, code
# whose result depends on the optimiser) shows; their tests run as well.
kds_build x86_64 Debug
# The fuzz runs, fixed numbers of cases (about 300 s in all) on a seed taken from the commit, so that
# each commit searches new ground and the printed seed runs it again: the decoder's fuzz loop and
# every libFuzzer target over its corpus (scripts/fuzz.sh runs any of them for longer); a finding
# fails the run.
bash "$KDS_ROOT/scripts/fuzz.sh" ci
kds_wine_prefix "$KDS_BUILD/x86_64/wineprefix" null
rm -rf "$KDS_BUILD/x86_64-Debug/wineprefix"
cp -a "$KDS_BUILD/x86_64/wineprefix" "$KDS_BUILD/x86_64-Debug/wineprefix"
kds_log "running tests (unoptimised build)"
(cd "$KDS_BUILD/x86_64-Debug" && ctest --output-on-failure -j "${KDS_TEST_JOBS:-4}" "$@")
kds_log "running tests"
cd "$KDS_BUILD/x86_64"
ctest --output-on-failure -j "${KDS_TEST_JOBS:-4}" "$@"
