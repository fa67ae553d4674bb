#!/bin/bash
# Builds the program with its benchmark hooks, the bare baselines and the
# address-list benchmark, then prints one table: every figure beside its
# goal, on all cores and pinned to two (taskset -c 0,1).
# Every program runs under one session bus of this run's own, and at the end
# the script checks that none of the processes it started is left.
# Usage: bench/run.sh [--runs N] [--build-only] [--no-pinned] [--screenshots DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TAVROLIN_BENCH_BUILD_DIR:-build-bench}
jobs=${TAVROLIN_JOBS:-2}
# -noreset: the server otherwise resets whenever its last client leaves,
# which is after every run, and a program that connects during the reset
# ends at once.
screen="-screen 0 1280x1024x24 -noreset"

# The part that runs inside the session bus: run.sh --inside-bus OUT RUNS PINNED [--screenshots DIR]
if [ "${1:-}" = "--inside-bus" ]; then
    out=$2 runs=$3 pinned=$4
    shift 4
    # Started under taskset on part of the machine: the column says which.
    label="all cores"
    [ "$(nproc)" -lt "$(nproc --all)" ] && label="taskset -c $(taskset -pc $$ | sed 's/.*: //')"
    echo "bench: measuring on $label ($runs counted runs per case)" >&2
    xvfb-run -a -s "$screen" python3 bench/run.py measure --build "$build_dir" --runs "$runs" \
        --label "$label" --output "$out/all.json" "$@"
    if [ "$pinned" -eq 1 ]; then
        echo "bench: measuring pinned to cores 0 and 1" >&2
        taskset -c 0,1 xvfb-run -a -s "$screen" python3 bench/run.py measure \
            --build "$build_dir" --runs "$runs" --label "taskset -c 0,1" \
            --output "$out/pinned.json"
    fi
    exit 0
fi

runs=5
pinned=1
build_only=0
screenshots=()
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=$2; shift ;;
    --build-only) build_only=1 ;;
    --no-pinned) pinned=0 ;;
    --screenshots) screenshots=(--screenshots "$2"); shift ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done

cmake --preset bench -B "$build_dir" >&2
cmake --build "$build_dir" -j"$jobs" >&2
[ "$build_only" -eq 1 ] && exit 0

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Every process this run starts inherits the tag, by which the check at the
# end finds any that outlived it.
export TAVROLIN_BENCH_RUN="run-$$-$(date +%s%N)"
status=0
dbus-run-session -- "$0" --inside-bus "$out" "$runs" "$pinned" "${screenshots[@]}" || status=$?
files=("$out/all.json")
[ "$pinned" -eq 1 ] && files+=("$out/pinned.json")
[ "$status" -eq 0 ] && python3 bench/run.py table "${files[@]}"
python3 bench/run.py leftovers --tag "$TAVROLIN_BENCH_RUN" || status=1
exit "$status"
