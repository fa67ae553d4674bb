#!/bin/bash
# Runs a command on an X server of its own, then stops the server.
# Usage: owndisplay.sh <command> [arguments...]
#
# Tests that show windows must not share a display: without a window manager
# the X focus goes to whichever client asked for it last, so one test's
# windows would take activation and key presses from another's. The server
# picks a free display number itself (-displayfd), so parallel runs never
# race for one, and only holders of the cookie in its auth file may connect.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: owndisplay.sh <command> [arguments...]" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null; then
    echo "owndisplay: Xvfb is not installed (tools/install-deps.sh)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/owndisplay.XXXXXX")
server=
stop()
{
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# One cookie for any display number: the number is known only once the
# server runs.
export XAUTHORITY=$work/auth
: >"$XAUTHORITY"
echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(mcookie)" |
    xauth -q -f "$XAUTHORITY" nmerge -

# -noreset: by default the server resets when its last client leaves and
# drops a connection that is just being set up, so a program starting while
# a short-lived client (xdotool) quits could not connect.
mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$XAUTHORITY" \
    3>"$work/ready" >"$work/server.log" 2>&1 &
server=$!
# The server writes its number once it takes connections; if it fails
# first, the pipe closes empty.
number=
read -r -t 60 number <"$work/ready" || true
if [ -z "$number" ]; then
    echo "owndisplay: Xvfb did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi

export DISPLAY=:$number
# Not exec: the trap stops the server once the command ends.
status=0
"$@" || status=$?
exit "$status"
