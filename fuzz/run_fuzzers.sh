#!/bin/bash
# Runs every built fuzz target for FUZZ_SECONDS seconds, at most FUZZ_JOBS at
# once, each on its seed corpus in fuzz/corpus/<name>/ (read only) and a
# working corpus in <build>/corpus/, and ends with one line per target:
# inputs a second, coverage, findings. Fails when any target found something.
set -u
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-4}
source_dir=$(cd "$(dirname "$0")" && pwd)

# An input that takes more than two seconds counts as a finding: with the
# pictures held small (small_pictures.cpp), that is a reader whose work grows
# faster than its input, which a user's larger file turns into minutes.
run_one() {
    local target=$1 name=${1#fuzz_}
    local work=$build/corpus/$name artifacts=$build/artifacts/$name/ log=$build/logs/$1.log
    mkdir -p "$work" "$artifacts" "$build/logs"
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=256 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$source_dir/corpus/$name" >"$log" 2>&1
    echo $? >"$build/logs/$1.status"
}
export -f run_one
export build seconds source_dir
# A smaller quarantine than the sanitizer's 256 MB still catches a use after
# free within an input (and many inputs after it), but spares the targets
# that allocate much per input from faulting in fresh memory all the time.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}

targets=$(cd "$build/fuzz" && ls fuzz_* 2>/dev/null)
[ -n "$targets" ] || { echo "no fuzz targets in $build/fuzz"; exit 1; }
echo "Fuzzing $(echo $targets | wc -w) targets for $seconds s each, $jobs at once"
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'

failed=0
for target in $targets; do
    name=${target#fuzz_} log=$build/logs/$target.log
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    slowest=$(grep -o 'stat::slowest_unit_time_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
    findings=$(find "$build/artifacts/$name" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | wc -l)
    [ "$(cat "$build/logs/$target.status")" = 0 ] || [ "$findings" -gt 0 ] || findings=1
    [ "$findings" = 0 ] || failed=1
    printf '%-22s %7s inputs/s  coverage %5s  findings %s  (%s inputs, slowest %s s; %s)\n' "$target" \
        "${speed:-?}" "${coverage:-?}" "$findings" "${runs:-?}" "${slowest:-?}" "$log"
done
exit $failed
