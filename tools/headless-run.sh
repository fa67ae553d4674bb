#!/bin/bash
# Inside Xvfb: starts the program, screenshots the splash and the frame, then
# closes the frame from its File menu. Usage: headless-run.sh <program> <folder>
set -uo pipefail
program=$1
shots=$2

visible_windows()
{
    xdotool search --onlyvisible --name '^Tavrolin$' 2>/dev/null || true
}

# wait_for <seconds> <command...>: polls the command until it succeeds.
wait_for()
{
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

"$program" &
pid=$!
# A child that has ended stays a zombie until it is waited for.
running() { [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] && kill -0 "$pid" 2>/dev/null; }
ended() { ! running; }

splash=
found_splash() { splash=$(visible_windows | head -n1); [ -n "$splash" ]; }
if ! wait_for 60 found_splash; then
    echo "run: the splash screen did not appear" >&2
    kill "$pid" 2>/dev/null
    wait "$pid"
    exit 1
fi
sleep 0.5
import -window root "$shots/splash.png"

# The frame is the one window left once the splash has closed.
frame=
found_frame()
{
    local windows
    windows=$(visible_windows)
    [ "$(echo "$windows" | grep -c .)" -eq 1 ] && [ "$windows" != "$splash" ] && frame=$windows
}
if ! wait_for 30 found_frame; then
    echo "run: the frame did not appear" >&2
    kill "$pid" 2>/dev/null
    wait "$pid"
    exit 1
fi
sleep 1
import -window root "$shots/frame.png"
echo "run: screenshots in $shots/splash.png and $shots/frame.png"

xdotool windowfocus --sync "$frame"
for attempt in 1 2 3 4 5; do
    xdotool key --delay 300 alt+f e
    if wait_for 3 ended; then
        break
    fi
    xdotool key Escape Escape
done
if running; then
    echo "run: the frame did not close from its File menu; stopping it" >&2
    kill "$pid"
fi
wait "$pid"
status=$?
echo "run: the program ended with status $status"
exit $status
