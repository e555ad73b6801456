#!/usr/bin/env bash
# Development loop: builds the x86_64 programs only and runs the tests, keeping the Wine prefix
# between runs. Arguments go to ctest (e.g. -R test_rastor). scripts/test.sh is what CI runs.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

kds_setup
kds_fetch_libraw
kds_build x86_64
[ -f "$KDS_BUILD/x86_64/wineprefix/system.reg" ] || kds_wine_prefix "$KDS_BUILD/x86_64/wineprefix" null
cd "$KDS_BUILD/x86_64"
ctest --output-on-failure -j "${KDS_TEST_JOBS:-4}" "$@"
