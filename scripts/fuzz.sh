#!/usr/bin/env bash
# The native fuzz build (clang 14, AddressSanitizer and UndefinedBehaviorSanitizer) and its runs.
#
#   fuzz.sh ci [SEED]                what CI runs: fuzz_raw over a fixed number of cases, then every
#                                    libFuzzer target registered in tests/fuzz/targets.cmake for a fixed
#                                    number of runs over its corpus and dictionary, all from one seed:
#                                    the one given, else one taken from the commit (so that each commit
#                                    searches new ground), else, without git metadata, the fixed seed 1
#   fuzz.sh TARGET [SECONDS [SEED]]  one target (a registered name, or "raw" for fuzz_raw) for as long
#                                    as asked (default 600 s) on a new seed (or the one given); the
#                                    libFuzzer targets keep what they learn in build/fuzz/long/TARGET
#   fuzz.sh SECONDS [SEED [CASES]]   fuzz_raw, as "fuzz.sh raw"
#   fuzz.sh merge TARGET [FOLDER]    adds to tests/fuzz/corpus/TARGET the cases of FOLDER (default
#                                    build/fuzz/long/TARGET) that reach code its corpus does not
#                                    (libFuzzer's -merge=1), for a commit
#
# Every run prints its seed. The decoder's cases run on one thread or on several (a quarter of them,
# chosen from the seed: fuzz_case.h), as Develio's decoder does. A crash, a sanitizer report, a case
# over its time or memory limit fails the run; its file is kept in build/fuzz/findings and the log
# names it with the seed and thread count that reproduce it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

dir=$KDS_BUILD/fuzz
findings=$dir/findings

# libFuzzer's limits per target: -timeout (s) and -rss_limit_mb; a case over either is a finding.
# The decoder's own limit on one allocation is 2 GB: a mutated size above it is refused (the allocator
# answers null, as the decoder expects), not fatal.
declare -A timeout=([develop]=60) rss=([develop]=2560) env=([develop]="allocator_may_return_null=1:max_allocation_size_mb=2100")
# The longest case per target (-max_len), from what its limits need; every corpus file must fit, as
# libFuzzer would cut a longer one without a word (run_target checks). The corpus holds seeds at
# each limit, so that mutations cross it from the first run on.
#   develop: the longest seed (a regression file of 33 KB) with the case's trailer, and room to grow.
#   lang: a line is cut at 1,023 characters; in UTF-16 such a line alone is over 2 KB, and a file
#     with one line short of the cut and one past it is over 4 KB.
#   picture: a GIF's 4,097th extension sub-block (two bytes each at least) lies past 8,200 bytes.
#   script: a value is cut at 260 characters; the four keys with values past the cut take under 2 KB.
#   plugin_exports: the module seeds are 8 KB, and a section table past its 96 sections 4 KB more.
declare -A max_len=([develop]=65536 [lang]=8192 [picture]=16384 [script]=4096 [plugin_exports]=16384)
# libFuzzer's own flags per target. The picture target's limits are counts compared with a bound
# (frames, sub-blocks, scans): the comparisons' values guide it, and keep the seeds at the GIF limit,
# which add no other coverage.
declare -A flags=([picture]="-use_value_profile=1")
# CI's runs per target, chosen so that all of them with fuzz_raw's fixed cases stay near 300 s.
# Measured on a machine loaded by other builds (a load of 11 to 19 on 8 cores), so about half the
# speed of an idle one: develop 45 to 70 runs a second (a quarter of its cases on four threads,
# pictures up to 100 MP unpacked), lang 7,000, picture 30,000 (value profile), script 100,000,
# plugin_exports 14,000 and fuzz_raw about 40 cases a second; develop takes most of the time.
declare -A ci_runs=([develop]=16000 [lang]=100000 [picture]=700000 [script]=1000000 [plugin_exports]=200000)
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

# The decoder's parallel loops (OpenMP) on the threads each case asks for; idle threads sleep rather
# than spin, which on a shared machine would take the processors the other cases need.
export OMP_WAIT_POLICY=passive

# describe FILE: the camera file's size, options and thread count of a case of the decoder's runs.
describe() {
    FUZZ_DESCRIBE=1 "$dir/fuzz_develop" "$1" 2>/dev/null | sed -n 's/^fuzz_develop: //p' | head -n 1
}

# fuzz_raw SECONDS SEED [CASES]: a finding is kept under the name of the case it stopped on, which
# names the run's seed and the case's thread count.
run_raw() {
    local rc=0
    kds_log "fuzz_raw: ${3:+$3 cases, at most }$1 s, seed $2"
    ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=2100:detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1 \
        "$dir/fuzz_raw" "$1" "$KDS_ROOT/tests/fuzz/regressions" "$findings" "$2" ${3:+"$3"} || rc=$?
    if [ "$rc" -ne 0 ]; then
        if [ -f "$findings/current" ]; then
            local kept
            kept=$findings/raw-$(cat "$findings/current.name" 2>/dev/null || echo case)
            mv "$findings/current" "$kept"
            rm -f "$findings/current.name"
            # A mutated case carries its options and threads in its trailer; a seed or regression file
            # run unchanged is named with them (-threads4, -wbN: that white balance, highlights rebuilt).
            case $kept in
            */raw-seed[0-9]*) echo "fuzz: finding kept as $kept ($(describe "$kept"))" >&2
                echo "fuzz: run it again alone with $dir/fuzz_develop $kept" >&2 ;;
            *) echo "fuzz: finding kept as $kept" >&2 ;;
            esac
        fi
        echo "fuzz: fuzz_raw failed a case with seed $2 (exit $rc); the same run again: bash scripts/fuzz.sh raw $1 $2${3:+ $3}" >&2
        return 1
    fi
}

# run_target NAME SCRATCH SEED [libFuzzer flags...]: the target over the scratch folder (which receives
# the cases it learns) and its corpus folders, with its dictionary and longest case, from SEED. Its log
# goes to build/fuzz/logs; the run's closing lines are shown, and on a failure the report and the files
# libFuzzer kept, named with the seed and (for the decoder) the case's thread count.
run_target() {
    local name=$1 scratch=$2 seed=$3 rc=0 log=$dir/logs/$1.log corpus dict=() len
    shift 3
    grep -q "^$name " "$dir/targets.txt" || { echo "fuzz: no target named $name (see tests/fuzz/targets.cmake)" >&2; return 2; }
    # Folders that hold no file yet are not in the repository.
    corpus=$(for c in $(sed -n "s/^$name //p" "$dir/targets.txt"); do [ -d "$c" ] && echo "$c"; done)
    [ -f "$KDS_ROOT/tests/fuzz/dict/$name.dict" ] && dict=(-dict="$KDS_ROOT/tests/fuzz/dict/$name.dict")
    len=${max_len[$name]:-4096}
    local long
    # shellcheck disable=SC2086
    long=$(find $corpus -type f -size +"$len"c 2>/dev/null || true)
    if [ -n "$long" ]; then
        echo "fuzz: fuzz_$name's longest case is $len bytes (max_len in scripts/fuzz.sh), but its corpus holds longer files:" >&2
        echo "$long" >&2
        return 1
    fi
    mkdir -p "$scratch"
    local existing
    existing=$(ls "$findings" | grep "^$name-" || true)
    local held=$dir/held/$name
    rm -rf "$held"
    mkdir -p "$held"
    # shellcheck disable=SC2086
    FUZZ_HELD_DIR=$held ASAN_OPTIONS=${env[$name]:-}${env[$name]:+:}detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$dir/fuzz_$name" -timeout="${timeout[$name]:-10}" -rss_limit_mb="${rss[$name]:-2048}" -max_len="$len" \
        ${flags[$name]:-} "${dict[@]}" -artifact_prefix="$findings/$name-seed$seed-" -print_final_stats=1 -seed="$seed" \
        "$@" "$scratch" $corpus > "$log" 2>&1 || rc=$?
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^Done [0-9]+ runs|^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" |
        sed "s/^/fuzz_$name: /" || true # a target that ended before its first line prints none
    # A slow unit is only libFuzzer's notice of a case over 10 s, which machine load alone brings about; a
    # case over the time-out is the finding.
    local kept
    kept=$(comm -13 <(echo "$existing") <(ls "$findings" | grep "^$name-" | grep -v -e '-slow-unit-' || true) | sed '/^$/d')
    if [ "$rc" -ne 0 ] || [ -n "$kept" ]; then
        { grep -E -A40 '^==[0-9]+== ?ERROR|runtime error:|^SUMMARY|ALARM|out-of-memory|timeout' "$log" ||
            tail -40 "$log"; } | head -80 >&2 || true
        local f named threads
        for f in $kept; do
            named=$f
            # A leak that only the run's end found comes with an empty case: the cases on several
            # threads that left blocks held (fuzz_develop.cpp) are the ones to run again.
            if [ ! -s "$findings/$f" ] && grep -q 'LeakSanitizer' "$log" && [ -n "$(ls "$held")" ]; then
                rm -f "$findings/$f"
                echo "fuzz: fuzz_$name found a leak at the run's end, which names no case; the cases that left blocks held:" >&2
                for c in "$held"/held-*; do
                    threads=$(describe "$c" | sed -n 's/.* \([0-9]*\) threads*$/\1/p')
                    named=$name-seed$seed-threads${threads:-1}-held-$(sha1sum < "$c" | cut -c1-12)
                    cp "$c" "$findings/$named"
                    echo "fuzz:   $findings/$named ($(describe "$c"))" >&2
                done
                continue
            fi
            if [ "$name" = develop ] && [ -s "$findings/$f" ]; then
                threads=$(describe "$findings/$f" | sed -n 's/.* \([0-9]*\) threads*$/\1/p')
                named=${f/-seed$seed-/-seed$seed-threads${threads:-1}-}
                mv "$findings/$f" "$findings/$named"
                echo "fuzz: finding of fuzz_$name kept as $findings/$named ($(describe "$findings/$named"))" >&2
            else
                echo "fuzz: finding of fuzz_$name kept as $findings/$named" >&2
            fi
            echo "fuzz: run it again alone with $dir/fuzz_$name $findings/$named" >&2
        done
        echo "fuzz: fuzz_$name failed with seed $seed (exit $rc; log $log)" >&2
        return 1
    fi
}

targets() { cut -d' ' -f1 "$dir/targets.txt"; }

# The seed of a CI run, from the commit: each commit's run searches ground the last one did not, and
# the seed printed runs it again. libFuzzer takes 0 for "a seed of its own choosing", so 1 is added.
commit_seed() {
    local head
    if head=$(git -C "$KDS_ROOT" rev-parse --verify -q HEAD 2>/dev/null) && [[ $head =~ ^[0-9a-f]{7} ]]; then
        echo "$(( 16#${head:0:7} + 1 )) ${head:0:12}"
    else
        echo "1"
    fi
}

# merge TARGET FOLDER: the cases of FOLDER that reach code the target's corpus folders do not, added
# to tests/fuzz/corpus/TARGET under libFuzzer's names (the hash of their bytes).
merge() {
    local name=$1 from=$2 own=$KDS_ROOT/tests/fuzz/corpus/$1 work=$dir/merge/$1 c rc=0
    grep -q "^$name " "$dir/targets.txt" || { echo "fuzz: no target named $name (see tests/fuzz/targets.cmake)" >&2; return 2; }
    [ -d "$from" ] || { echo "fuzz: no folder $from to merge (a long run of $name keeps its cases there)" >&2; return 2; }
    # libFuzzer adds to the first folder what the others add to it: the first holds the whole corpus
    # (the made seeds and regression files too), and what it gains is the new cases.
    rm -rf "$work"
    mkdir -p "$work/all" "$own"
    for c in $(sed -n "s/^$name //p" "$dir/targets.txt"); do
        [ -d "$c" ] && find "$c" -maxdepth 1 -type f -exec cp -p -t "$work/all" {} +
    done
    ls "$work/all" | sort > "$work/before"
    kds_log "fuzz_$name: merging $from into $own"
    ASAN_OPTIONS=${env[$name]:-}${env[$name]:+:}detect_leaks=0 \
        "$dir/fuzz_$name" -merge=1 -max_len="${max_len[$name]:-4096}" -rss_limit_mb="${rss[$name]:-2048}" \
        -timeout="${timeout[$name]:-10}" "$work/all" "$from" > "$dir/logs/merge-$name.log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
        tail -20 "$dir/logs/merge-$name.log" >&2
        echo "fuzz: the merge of fuzz_$name failed (exit $rc; log $dir/logs/merge-$name.log)" >&2
        return 1
    fi
    local added=0
    for c in $(comm -13 "$work/before" <(ls "$work/all" | sort)); do
        cp "$work/all/$c" "$own/$c"
        added=$((added + 1))
    done
    kds_log "fuzz_$name: $added new cases in $own"
}

case "${1:-ci}" in
ci)
    fuzz_build
    if [ -n "${2:-}" ]; then
        seed=$2
        kds_log "fuzz: seed $seed, as given"
    else
        read -r seed commit <<< "$(commit_seed)"
        if [ -n "${commit:-}" ]; then
            kds_log "fuzz: seed $seed, from commit $commit"
        else
            kds_log "fuzz: seed $seed: no git metadata here to take a seed from, so the fixed one"
        fi
    fi
    kds_log "fuzz: the same runs again: bash scripts/fuzz.sh ci $seed"
    ASAN_OPTIONS=detect_leaks=1 "$dir/fuzz_check"
    # Each run starts from the repository's corpus alone, so that it finds what the last one found.
    failed=0
    run_raw 300 "$seed" "$raw_ci_cases" || failed=1
    for t in $(targets); do
        rm -rf "$dir/scratch/$t"
        run_target "$t" "$dir/scratch/$t" "$seed" -runs="${ci_runs[$t]:-$ci_runs_default}" || failed=1
    done
    [ "$failed" -eq 0 ] || { echo "fuzz: a finding with seed $seed (see above; files in $findings)" >&2; exit 1; }
    ;;
merge)
    [ -n "${2:-}" ] || { echo "usage: fuzz.sh merge TARGET [FOLDER]" >&2; exit 2; }
    fuzz_build
    merge "$2" "${3:-$dir/long/$2}"
    ;;
raw | [0-9]*)
    [ "$1" = raw ] && shift
    fuzz_build
    seed=${2:-$(( $(date +%s) % 1000000 + 2 ))}
    run_raw "${1:-600}" "$seed" "${3:-}"
    ;;
*)
    name=$1
    fuzz_build
    seed=${3:-$(( $(date +%s) % 1000000 + 2 ))}
    kds_log "fuzz_$name: ${2:-600} s, seed $seed"
    run_target "$name" "$dir/long/$name" "$seed" -max_total_time="${2:-600}"
    ;;
esac
