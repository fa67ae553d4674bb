#!/bin/bash
# Builds the tests that do not start the web engine with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset "sanitize") and runs them offscreen.
# Any sanitizer report fails the run. Usage: tools/sanitize.sh [ctest args...]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${TAVROLIN_JOBS:-2}
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs" "$@"
echo "sanitize: all unit tests passed under ASan and UBSan"
