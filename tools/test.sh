#!/bin/bash
# Installs what is missing, builds in Release with the tests and runs the whole
# suite: unit tests on the offscreen platform, engine tests on an Xvfb display.
# Usage: tools/test.sh [ctest arguments...]
# TAVROLIN_TEST_STEPS: the steps to run, of "build suite sanitize bench_build"
# (default all). TAVROLIN_WERROR=OFF lets warnings through (default: they fail).
# TAVROLIN_CCACHE_DIR: a compiler cache kept between runs (.ci/run gives each
# platform its own), used by the build folders this configures afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/common.sh
if [ -n "${TAVROLIN_CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
    mkdir -p "$TAVROLIN_CCACHE_DIR"
    export CCACHE_DIR=$TAVROLIN_CCACHE_DIR CCACHE_BASEDIR=$PWD CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-2G}
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

step_build()
{
    configure_release -DTAVROLIN_BUILD_TESTS=ON -DTAVROLIN_WERROR="${TAVROLIN_WERROR:-ON}"
    build
}

step_suite()
{
    # Each test sets its own platform (see tests/CMakeLists.txt); the engine
    # tests start an Xvfb each. xvfb-run gives a display to anything else.
    local log=$build_dir/suite.log status=0
    xvfb-run -a -s "$xvfb_screen" \
        ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" "$@" | tee "$log" || status=$?
    # The figures for CI's log: the engine the suite ran on (as the program
    # reports it) and the count of tests.
    local qt engine
    qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || true
    engine=$("$build_dir/src/tavrolin" --version 2>&1 | tail -n +2 | paste -sd , | sed 's/,/, /g')
    echo "test: suite on Qt ${qt%%[+-]*}, $engine: $(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)"
    return "$status"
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

steps=${TAVROLIN_TEST_STEPS:-build suite sanitize bench_build}
for step in $steps; do
    case "$step" in
        build) step_build ;;
        suite) step_suite "$@" ;;
        sanitize) step_sanitize ;;
        bench_build) step_bench_build ;;
        *)
            echo "test: unknown step $step" >&2
            exit 2
            ;;
    esac
done
echo "test: all steps passed ($steps)"
