#!/usr/bin/env bash
# Runs every test of the built x86_64 test programs on its own (one process per test), then each
# program once in shuffled order, and lists what failed. Arguments: test program names (default all).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
cd "$KDS_BUILD/x86_64" || exit 1
export WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=($(cd bin && ls test_*.exe | sed 's/\.exe$//'))
failed=()
for p in "${programs[@]}"; do
    suite=
    while IFS= read -r line; do
        line=${line%%#*}
        line=${line%"${line##*[![:space:]]}"}
        if [[ $line != " "* ]]; then
            suite=$line
            continue
        fi
        name=$suite${line#  }
        wine "bin/$p.exe" --gtest_filter="$name" --gtest_color=no > /tmp/kds-alone.$$ 2>&1 ||
            { rc=$?; failed+=("$p $name (exit code $rc)"); tr -d '\r' < /tmp/kds-alone.$$ | tail -20; }
    done < <(wine "bin/$p.exe" --gtest_list_tests | tr -d '\r')
    kds_log "$p alone: done"
    seed=$((RANDOM + 1))
    wine "bin/$p.exe" --gtest_shuffle --gtest_random_seed=$seed --gtest_color=no > /tmp/kds-alone.$$ 2>&1 ||
        { failed+=("$p shuffled (seed $seed)"); tr -d '\r' < /tmp/kds-alone.$$ | grep -E -A6 ': Failure$|^\[  FAILED'; }
done
rm -f /tmp/kds-alone.$$
if [ ${#failed[@]} -gt 0 ]; then
    printf 'FAILED: %s\n' "${failed[@]}"
    exit 1
fi
kds_log "every test passed alone and shuffled"
