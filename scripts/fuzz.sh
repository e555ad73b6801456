#!/usr/bin/env bash
# The fuzz loop: LibRaw as the programs build it, natively with AddressSanitizer and
# UndefinedBehaviorSanitizer, fed the test DNG writer's files, tests/fuzz/regressions and mutations
# of them for the seconds given (default 600; hours on demand), then a run seed and a number of
# cases if wanted.
# A finding fails the run; its file is kept in build/fuzz/findings.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

seconds=${1:-600}
kds_setup
kds_fetch_libraw
dir=$KDS_BUILD/fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
    kds_log "configuring the fuzz build (native)"
    cmake -S "$KDS_ROOT/tests/fuzz" -B "$dir" -DKDS_LIBRAW_SRC="$KDS_BUILD/_deps/libraw" >/dev/null
fi
kds_log "building the fuzz build"
cmake --build "$dir" -j "$KDS_JOBS" -- --no-print-directory > "$dir/build.log" 2>&1 ||
    { grep -v -E '^\[ *[0-9]+%\]|^gmake|Built target' "$dir/build.log" >&2; echo "fuzz build failed (see $dir/build.log)" >&2; exit 1; }
mkdir -p "$dir/findings"
kds_log "fuzzing for $seconds s"
# The decoder's own limit on one allocation is 2 GB; a mutated size above it is refused, not fatal.
# One thread: the cases are small, and the other processors are left to other work.
rc=0
ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=2100:detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1 OMP_NUM_THREADS=1 \
    "$dir/fuzz_raw" "$seconds" "$KDS_ROOT/tests/fuzz/regressions" "$dir/findings" ${2:+"$2"} ${3:+"$3"} || rc=$?
if [ "$rc" -ne 0 ]; then
    if [ -f "$dir/findings/current" ]; then
        kept=$dir/findings/$(cat "$dir/findings/current.name" 2>/dev/null || echo case)
        mv "$dir/findings/current" "$kept"
        rm -f "$dir/findings/current.name"
        echo "fuzz: finding kept as $kept" >&2
    fi
    echo "fuzz: the decoder failed a case (exit $rc)" >&2
    exit 1
fi
