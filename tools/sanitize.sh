#!/bin/bash
# Builds the tests that do not start the web engine with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset "sanitize") and runs them offscreen.
# Any sanitizer report fails the run. Usage: tools/sanitize.sh [ctest args...]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${TAVROLIN_JOBS:-2}
# A debug build's objects name the folder they were built in, so a compiler
# cache would serve them to this one checkout only; CI's clean clones each
# start elsewhere. The names in the debug information matter little here.
export CCACHE_NOHASHDIR=1
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs" "$@"
echo "sanitize: all unit tests passed under ASan and UBSan"
