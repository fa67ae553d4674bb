#!/bin/bash
# Speedometer 2.1 in the program and the bare engine view on the engine of
# another Debian release: the chroot that tools/test-chroot.sh made for the
# platform (run it with --prepare first), a copy of this tree built there with
# the bench preset, and the runs started from here through chroot, on this
# machine's X server, session bus and loopback-only network namespace.
# Usage: bench/engine-chroot.sh <platform> <runs> <speedometer folder> [--build-only]
# (bench/peers.sh --chroot <platform> calls it).
set -euo pipefail
cd "$(dirname "$0")/.."
platform=$1 runs=$2 speedometer=$3 build_only=${4:-}
cache=${TAVROLIN_CHROOT_CACHE:-/var/cache/tavrolin}
jobs=${TAVROLIN_JOBS:-4}
screen="-screen 0 1280x1024x24 -noreset"

if [ "$(id -u)" -ne 0 ]; then
    echo "engine-chroot: needs root for chroot and mount" >&2
    exit 1
fi
if [ -z "$build_only" ] && [ ! -f "$speedometer/index.html" ]; then
    echo "engine-chroot: Speedometer 2.1 not found in $speedometer; nothing to measure" >&2
    exit 0
fi
root=
for dir in "$cache/$platform".*/; do
    [ -e "$dir/.complete" ] && root=${dir%/}
done
if [ -z "$root" ]; then
    echo "engine-chroot: no chroot for $platform in $cache (tools/test-chroot.sh $platform --prepare)" >&2
    exit 1
fi

# tools/test-chroot.sh drops the mounts of a platform's chroots as it starts:
# its lock keeps it away while these are in use.
exec 9>"$cache/$platform.lock"
if ! flock -n 9; then
    echo "engine-chroot: waiting for another run to finish with the $platform chroot" >&2
    flock 9
fi
mounted=()
cleanup()
{
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
    done
}
trap cleanup EXIT
bind()
{
    mkdir -p "$2"
    mount --bind "$1" "$2"
    mounted+=("$2")
}
for point in proc sys dev dev/pts dev/shm tmp; do
    bind "/$point" "$root/$point"
done
mkdir -p "$cache/ccache/bench-$platform"
bind "$cache/ccache/bench-$platform" "$root/var/cache/tavrolin-ccache"

# A fresh copy of the tree, as tools/test-chroot.sh makes it, beside its own.
work=$root/bench-tavrolin
mkdir -p "$work"
find "$work" -mindepth 1 -maxdepth 1 ! -name build-bench -exec rm -rf --one-file-system {} +
git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- -cf - 2>/dev/null | tar -xf - -C "$work"
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CCACHE_DIR=/var/cache/tavrolin-ccache CCACHE_BASEDIR=/bench-tavrolin \
    bash -c "cd /bench-tavrolin && cmake --preset bench -B build-bench \
        -DCMAKE_CXX_COMPILER_LAUNCHER=\$(command -v ccache || true) >/dev/null &&
        cmake --build build-bench -j$jobs --target tavrolin tavrolin_baseline >&2"
qt=$(chroot "$root" dpkg-query -W -f='${Version}' qt6-webengine-dev)
label="$platform (Qt WebEngine $qt)"
echo "engine-chroot: $label" >&2
[ -z "$build_only" ] || exit 0

out=$(mktemp -d)
trap 'rm -rf "$out"; cleanup' EXIT
export TAVROLIN_BENCH_RUN="engine-$$-$(date +%s%N)"
status=0
unshare --net --mount -- bash -c '
    ip link set lo up
    exec dbus-run-session -- xvfb-run -a -s "$1" python3 bench/peers.py measure \
        --chroot-root "$2" --build /bench-tavrolin/build-bench --no-peers --cases speedometer \
        --speedometer "$3" --runs "$4" --label "$5" --output "$6"' \
    engine "$screen" "$root" "$speedometer" "$runs" "$label" "$out/engine.json" || status=$?
if [ "$status" -eq 0 ]; then
    python3 bench/peers.py engines "$out/engine.json"
    [ -z "${TAVROLIN_ENGINE_JSON:-}" ] || cp "$out/engine.json" "$TAVROLIN_ENGINE_JSON"
fi
python3 bench/run.py leftovers --tag "$TAVROLIN_BENCH_RUN" || status=1
exit "$status"
