#!/bin/sh
# Runs every fuzz harness (or the named ones), starting from its corpus in fuzz/corpus/<name>/.
# A broken property, a crash or a sanitizer report makes the exit status 1 and leaves the input
# as <build>/fuzz-artifacts/<name>-crash-...
#   replay RUNS:      the corpus and then mutations up to RUNS executions in all, from a fixed
#                     seed, so that every run of make test tries the same inputs; new inputs go
#                     to a temporary folder that is removed afterwards
#   campaign SECONDS: SECONDS of fuzzing; new inputs are kept in <build>/fuzz-corpus/<name>/
#                     for the next campaign (make fuzz)
# usage: fuzz/RunFuzzers.sh replay|campaign BUILD RUNS|SECONDS [NAME...]
set -eu
mode=$1 build=$2 amount=$3
shift 3
source_dir=$(cd "$(dirname "$0")/.." && pwd)
names=${*:-$(ls "$source_dir/fuzz/corpus")}
mkdir -p "$build/fuzz-artifacts"
status=0
for name in $names; do
    if [ "$mode" = campaign ]; then
        work=$build/fuzz-corpus/$name
        mkdir -p "$work"
        limits="-max_total_time=$amount"
        echo "fuzz_$name: $amount s"
    else
        work=$(mktemp -d)
        limits="-runs=$amount -seed=1 -max_total_time=120"
        echo "fuzz_$name: $amount runs"
    fi
    # shellcheck disable=SC2086 # the limits are separate options
    if ! "$build/fuzz/fuzz_$name" $limits -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
        "$work" "$source_dir/fuzz/corpus/$name" >"$build/fuzz-artifacts/$name.log" 2>&1; then
        tail -n 40 "$build/fuzz-artifacts/$name.log"
        echo "fuzz_$name FAILED: see $build/fuzz-artifacts/$name.log"
        status=1
    else
        grep -E '^stat::number_of_executed_units|^stat::new_units_added' \
            "$build/fuzz-artifacts/$name.log" | tr '\n' ' '
        echo
    fi
    [ "$mode" = campaign ] || rm -rf "$work"
done
exit $status
