#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz, replays each target's corpus in fuzz/corpus/<target>/, then fuzzes each
# target for a bounded time.
#   scripts/fuzz.sh [seconds per target]     (default 60; 0 only replays the corpus)
# Inputs that reach new code are kept in fuzz/corpus-new/<target>/ (not in git); an input
# that breaks a target is written to build-fuzz/crashes/ and the script fails.
set -eu
cd "$(dirname "$0")/.."

seconds=${1:-60}
build="build-fuzz"
jobs=${JOBS:-2}
targets="val_int val_real keys readln screen renderer"

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPROZENT_FUZZ=ON -DPROZENT_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "$jobs"
mkdir -p "$build/crashes" "$build/logs"

# The longest input worth trying, and the dictionary (if any), per target.
max_len() {
    case $1 in
    val_int) echo 64 ;;
    val_real) echo 256 ;;
    *) echo 2048 ;;
    esac
}
dictionary() {
    case $1 in
    val_int | val_real) echo "fuzz/dict/val.dict" ;;
    keys) echo "fuzz/dict/keys.dict" ;;
    esac
}

# run <target> <log> <libFuzzer arguments...>: with the limits every run has; the log's
# tail on failure.
run() {
    target=$1
    log=$2
    shift 2
    if ! "$build/fuzz/fuzz_$target" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/crashes/$target-" "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "fuzz: $target failed; the input is in $build/crashes/, the log in $log" >&2
        exit 1
    fi
}

for target in $targets; do
    run "$target" "$build/logs/$target-replay.log" -runs=0 "fuzz/corpus/$target"
    echo "fuzz: $target: corpus of $(find "fuzz/corpus/$target" -type f | wc -l) inputs replayed"
    [ "$seconds" -gt 0 ] || continue
    mkdir -p "fuzz/corpus-new/$target"
    dict=$(dictionary "$target")
    run "$target" "$build/logs/$target.log" ${dict:+"-dict=$dict"} \
        -max_len="$(max_len "$target")" -max_total_time="$seconds" -print_final_stats=1 \
        "fuzz/corpus-new/$target" "fuzz/corpus/$target"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log")
    echo "fuzz: $target: $runs runs in $seconds s, no failure"
done
