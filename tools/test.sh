#!/bin/bash
# Installs what is missing, builds in Release with the tests and runs the whole
# suite: unit tests on the offscreen platform, engine tests on an Xvfb display.
# Usage: tools/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/common.sh

step_build()
{
    configure_release -DTAVROLIN_BUILD_TESTS=ON
    build
}

step_suite()
{
    # Each test sets its own platform (see tests/CMakeLists.txt); the engine
    # tests start an Xvfb each. xvfb-run gives a display to anything else.
    xvfb-run -a -s "$xvfb_screen" \
        ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" "$@"
}

step_sanitize()
{
    # The unit tests again, under AddressSanitizer and UndefinedBehaviorSanitizer.
    TAVROLIN_JOBS=$jobs tools/sanitize.sh
}

step_bench_build()
{
    # Built, never timed here: timing belongs to bench/run.sh.
    TAVROLIN_JOBS=$jobs bench/run.sh --build-only
}

# Further steps (a sanitizer run, a benchmark build) join this list.
step_build
step_suite "$@"
step_sanitize
step_bench_build
echo "test: all steps passed"
