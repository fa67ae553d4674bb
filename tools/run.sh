#!/bin/bash
# Installs what is missing, builds the browser in Release and starts it.
# Without a display it runs on a virtual one (Xvfb): once the frame is up it
# saves screenshots, says where they are and closes the program from its File
# menu, as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/common.sh

configure_release
build tavrolin
program=$PWD/$build_dir/src/tavrolin
# The engine it runs on, in one line.
echo "run: $("$program" --version | paste -sd , | sed 's/,/, /g')"

if [ -n "${DISPLAY:-}" ]; then
    exec "$program" "$@"
fi
shots=$PWD/$build_dir/screenshots
mkdir -p "$shots"
echo "run: no display; starting under Xvfb"
xvfb-run -a -s "$xvfb_screen" tools/headless-run.sh "$program" "$shots"
