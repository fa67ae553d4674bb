#!/bin/bash
# The program against the bare engine view and the other browsers Debian
# has (Falkon, Epiphany, Chromium), in one table: start to loaded by an
# onload beacon, memory at 1 and 10 pages, per extra page, idle CPU and a
# second navigation, from interleaved runs of the same session.
# Every browser runs in a network namespace of its own that holds only the
# loopback device, with a hosts file of the run's own that maps the ten
# sites' names to 127.0.0.1, under one session bus and one X server; at the
# end the script checks that none of the processes it started is left.
# Usage: bench/peers.sh [--install] [--runs N] [--speedometer DIR] [--screenshots DIR]
#                       [--cases CASE...] [--chroot PLATFORM] [--only NAME...]
#   --install      apt-get install falkon, epiphany-browser and chromium first
#   --speedometer  the folder of Speedometer 2.1 (default ../shared/bench/speedometer-2.1
#                  beside the tree); without it the Speedometer row is left out, with a note
#   --json FILE    keep the measured samples (for peers.py table / engines)
#   --screenshots  a picture of the screen with each browser's 10 pages, first counted round
#   --cases C...   only these cases of peers.py (memory, windows, speedometer; the
#                  arguments up to the next option)
#   --chroot       Speedometer alone, in Tavrolin and the bare view, on the engine of a
#                  chroot of tools/test-chroot.sh (debian13, debian13-release, testing),
#                  built there in build-bench; prints that engine's row
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TAVROLIN_BENCH_BUILD_DIR:-build-bench}
screen="-screen 0 1280x1024x24 -noreset"

if [ "${1:-}" = "--inside" ]; then
    shift
    ip link set lo up
    # Private to this mount namespace: the sites' names for this run only.
    hosts=$(mktemp)
    python3 bench/peers.py hosts >"$hosts"
    mount --bind "$hosts" /etc/hosts
    exec dbus-run-session -- xvfb-run -a -s "$screen" python3 bench/peers.py measure \
        --build "$build_dir" "$@"
fi

install=0
runs=3
only=()
speedometer=$(cd .. && pwd)/shared/bench/speedometer-2.1
screenshots=()
json=
chroot_platform=
cases=()
while [ $# -gt 0 ]; do
    case "$1" in
    --install) install=1 ;;
    --runs) runs=$2; shift ;;
    --speedometer) speedometer=$(realpath "$2"); shift ;;
    --screenshots) mkdir -p "$2"; screenshots=(--screenshots "$(realpath "$2")"); shift ;;
    --chroot) chroot_platform=$2; shift ;;
    --json) json=$(realpath "$2"); shift ;;
    --cases)
        cases=(--cases)
        while [ $# -gt 1 ] && [ "${2#--}" = "$2" ]; do cases+=("$2"); shift; done ;;
    --only) shift; only=(--only "$@"); break ;;
    *) echo "peers.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done
if [ "$install" -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        falkon epiphany-browser chromium >&2
fi
if [ -n "$chroot_platform" ]; then
    TAVROLIN_ENGINE_JSON=$json exec bench/engine-chroot.sh "$chroot_platform" "$runs" "$speedometer"
fi
for exe in falkon epiphany chromium; do
    command -v "$exe" >/dev/null || echo "peers: $exe is not installed (--install); left out" >&2
done
bench/run.sh --build-only

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export TAVROLIN_BENCH_RUN="peers-$$-$(date +%s%N)"
status=0
# No route but loopback: no browser can reach the network.
unshare --net --mount -- "$0" --inside --runs "$runs" --output "$out/peers.json" \
    --speedometer "$speedometer" "${screenshots[@]}" "${cases[@]}" "${only[@]}" || status=$?
[ "$status" -eq 0 ] && python3 bench/peers.py table "$out/peers.json"
[ "$status" -eq 0 ] && [ -n "$json" ] && cp "$out/peers.json" "$json"
python3 bench/run.py leftovers --tag "$TAVROLIN_BENCH_RUN" || status=1
exit "$status"
