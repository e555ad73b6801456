#!/usr/bin/env bash
# The native fuzz build (clang 14, AddressSanitizer and UndefinedBehaviorSanitizer) and its runs.
#
#   fuzz.sh ci                       what CI runs: fuzz_raw over a fixed set of cases, then every
#                                    libFuzzer target registered in tests/fuzz/targets.cmake for a fixed
#                                    number of runs from a fixed seed over its corpus and dictionary
#   fuzz.sh TARGET [SECONDS [SEED]]  one target (a registered name, or "raw" for fuzz_raw) for as long
#                                    as asked (default 600 s) on a new seed (or the one given); the
#                                    libFuzzer targets keep what they learn in build/fuzz/long/TARGET
#   fuzz.sh SECONDS [SEED [CASES]]   fuzz_raw, as "fuzz.sh raw"
#
# A crash, a sanitizer report, a case over its time or memory limit fails the run; its file is kept in
# build/fuzz/findings and the log names it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

dir=$KDS_BUILD/fuzz
findings=$dir/findings

# libFuzzer's limits per target: -timeout (s) and -rss_limit_mb; a case over either is a finding.
# The decoder's own limit on one allocation is 2 GB: a mutated size above it is refused (the allocator
# answers null, as the decoder expects), not fatal.
declare -A timeout=([develop]=60) rss=([develop]=2560) env=([develop]="allocator_may_return_null=1:max_allocation_size_mb=2100")
# CI's runs per target, chosen so that all of them with fuzz_raw's fixed cases stay near 300 s
# (here develop takes about 115 runs a second, lang 16,000, picture 70,000, script 160,000,
# plugin_exports 11,000, fuzz_raw about 150 cases; the whole run with develop at 24,000 took 235 s,
# which left too little for the parsers of the other programs).
declare -A ci_runs=([develop]=20000 [lang]=100000 [picture]=1000000 [script]=1000000 [plugin_exports]=200000)
ci_runs_default=50000
raw_ci_cases=2000

fuzz_build() {
    kds_setup
    kds_install clang-14 libclang-rt-14-dev libomp-14-dev
    kds_fetch_libraw
    # An older fuzz build was configured with g++: the compiler is chosen at the first configure only.
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -qs 'CMAKE_CXX_COMPILER_ID "Clang"' "$dir"/CMakeFiles/*/CMakeCXXCompiler.cmake; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        kds_log "configuring the fuzz build (native, clang 14)"
        cmake -S "$KDS_ROOT/tests/fuzz" -B "$dir" -DKDS_LIBRAW_SRC="$KDS_BUILD/_deps/libraw" >/dev/null
    fi
    kds_log "building the fuzz build"
    cmake --build "$dir" -j "$KDS_JOBS" -- --no-print-directory > "$dir/build.log" 2>&1 ||
        { grep -v -E '^\[ *[0-9]+%\]|^gmake|Built target' "$dir/build.log" >&2; echo "fuzz build failed (see $dir/build.log)" >&2; exit 1; }
    mkdir -p "$findings" "$dir/logs"
}

# fuzz_raw SECONDS SEED [CASES]: a finding is kept under the name of the case it stopped on.
run_raw() {
    local rc=0
    kds_log "fuzz_raw: ${3:+$3 cases, at most }$1 s${2:+, seed $2}"
    ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=2100:detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1 OMP_NUM_THREADS=1 \
        "$dir/fuzz_raw" "$1" "$KDS_ROOT/tests/fuzz/regressions" "$findings" ${2:+"$2"} ${3:+"$3"} || rc=$?
    if [ "$rc" -ne 0 ]; then
        if [ -f "$findings/current" ]; then
            # A slow unit is only libFuzzer's notice of a case over 10 s, which machine load alone brings about; a
    # case over the time-out is the finding.
    local kept
            kept=$findings/raw-$(cat "$findings/current.name" 2>/dev/null || echo case)
            mv "$findings/current" "$kept"
            rm -f "$findings/current.name"
            echo "fuzz: finding kept as $kept" >&2
        fi
        echo "fuzz: fuzz_raw failed a case (exit $rc)" >&2
        return 1
    fi
}

# run_target NAME SCRATCH [libFuzzer flags...]: the target over the scratch folder (which receives the
# cases it learns) and its corpus folders, with its dictionary. Its log goes to build/fuzz/logs; the run's
# closing lines are shown, and on a failure the report and the files libFuzzer kept.
run_target() {
    local name=$1 scratch=$2 rc=0 log=$dir/logs/$1.log corpus dict=()
    shift 2
    grep -q "^$name " "$dir/targets.txt" || { echo "fuzz: no target named $name (see tests/fuzz/targets.cmake)" >&2; return 2; }
    # Folders that hold no file yet are not in the repository.
    corpus=$(for c in $(sed -n "s/^$name //p" "$dir/targets.txt"); do [ -d "$c" ] && echo "$c"; done)
    [ -f "$KDS_ROOT/tests/fuzz/dict/$name.dict" ] && dict=(-dict="$KDS_ROOT/tests/fuzz/dict/$name.dict")
    mkdir -p "$scratch"
    local existing
    existing=$(ls "$findings" | grep "^$name-" || true)
    # shellcheck disable=SC2086
    ASAN_OPTIONS=${env[$name]:-}${env[$name]:+:}detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 OMP_NUM_THREADS=1 \
        "$dir/fuzz_$name" -timeout="${timeout[$name]:-10}" -rss_limit_mb="${rss[$name]:-2048}" \
        "${dict[@]}" -artifact_prefix="$findings/$name-" -print_final_stats=1 \
        "$@" "$scratch" $corpus > "$log" 2>&1 || rc=$?
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^Done [0-9]+ runs|^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" |
        sed "s/^/fuzz_$name: /" || true # a target that ended before its first line prints none
    local kept
    kept=$(comm -13 <(echo "$existing") <(ls "$findings" | grep "^$name-" | grep -v -e '-slow-unit-' || true) | sed '/^$/d')
    if [ "$rc" -ne 0 ] || [ -n "$kept" ]; then
        { grep -E -A40 '^==[0-9]+== ?ERROR|runtime error:|^SUMMARY|ALARM|out-of-memory|timeout' "$log" ||
            tail -40 "$log"; } | head -80 >&2 || true
        for f in $kept; do echo "fuzz: finding of fuzz_$name kept as $findings/$f" >&2; done
        echo "fuzz: fuzz_$name failed (exit $rc; log $log)" >&2
        return 1
    fi
}

targets() { cut -d' ' -f1 "$dir/targets.txt"; }

case "${1:-ci}" in
ci)
    fuzz_build
    # Each run starts from the repository's corpus alone, so that it finds what the last one found.
    failed=0
    run_raw 300 1 "$raw_ci_cases" || failed=1
    for t in $(targets); do
        rm -rf "$dir/scratch/$t"
        run_target "$t" "$dir/scratch/$t" -seed=1 -runs="${ci_runs[$t]:-$ci_runs_default}" || failed=1
    done
    [ "$failed" -eq 0 ] || { echo "fuzz: a finding (see above; files in $findings)" >&2; exit 1; }
    ;;
raw | [0-9]*)
    [ "$1" = raw ] && shift
    fuzz_build
    run_raw "${1:-600}" "${2:-}" "${3:-}"
    ;;
*)
    name=$1
    fuzz_build
    seed=${3:-$(( $(date +%s) % 1000000 + 2 ))}
    kds_log "fuzz_$name: ${2:-600} s, seed $seed"
    run_target "$name" "$dir/long/$name" -seed="$seed" -max_total_time="${2:-600}"
    ;;
esac
