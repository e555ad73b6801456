#!/usr/bin/env bash
# Builds everything for both architectures and runs the tests under Wine.
# Installs what is missing first (see README.md); a second run is incremental.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

kds_setup
kds_fetch_libraw
kds_build x86_64
kds_build i686
kds_wine_prefix "$KDS_BUILD/x86_64/wineprefix" null
kds_log "running tests"
cd "$KDS_BUILD/x86_64"
ctest --output-on-failure -j "${KDS_TEST_JOBS:-4}" "$@"
