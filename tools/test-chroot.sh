#!/bin/bash
# Runs tools/test.sh (build, the whole suite, its further steps) in a chroot of
# another Debian release on a copy of this tree, then installs the .deb built
# there with apt and starts the installed program. Needs root (debootstrap,
# chroot, mount). Usage: tools/test-chroot.sh <platform> [ctest arguments...]
# or tools/test-chroot.sh <platform> --prepare, which makes the chroot only.
#   debian13           Debian 13 (trixie, Qt 6.8) with the engine of trixie-backports
#   debian13-release   Debian 13 with its own engine (TAVROLIN_ENGINE=release)
#   testing            Debian testing (forky)
#
# Each release is made once with `debootstrap --variant=minbase` from Debian's
# archive and kept under TAVROLIN_CHROOT_CACHE (default /var/cache/tavrolin):
#   <suite>-base/             the bare debootstrap result
#   <platform>.<key>/         a copy of it with the packages of tools/install-deps.sh
#   debs-<suite>/, debs-<platform>/  downloaded packages, reused when the list changes
# <key> is a hash of the package list, so a changed list makes a new chroot
# (from the cached base and packages) and drops the platform's old one. A lock
# per platform keeps runs from sharing a chroot; platforms run side by side.
# Further environment:
#   TAVROLIN_JOBS         parallel jobs inside (default 2)
#   TAVROLIN_TEST_STEPS   the steps of tools/test.sh to run (default: all);
#                         the package is installed only when "build" is one
#   TAVROLIN_DEBIAN_MIRROR  default http://deb.debian.org/debian
#   TAVROLIN_CCACHE_DIR   a compiler cache on this machine for the build inside
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

platform=${1:-}
case "$platform" in
    debian13) suite=trixie engine=backports ;;
    debian13-release) suite=trixie engine=release ;;
    testing) suite=forky engine=release ;;
    *)
        echo "test-chroot: usage: tools/test-chroot.sh debian13|debian13-release|testing [ctest arguments...]" >&2
        exit 2
        ;;
esac
shift
mirror=${TAVROLIN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${TAVROLIN_CHROOT_CACHE:-/var/cache/tavrolin}
jobs=${TAVROLIN_JOBS:-2}
base=$cache/$suite-base
debs=$cache/debs-$platform

say() { echo "$platform: $*"; }

if [ "$(id -u)" -ne 0 ]; then
    echo "$platform: needs root for debootstrap, chroot and mount (run with sudo)" >&2
    exit 1
fi
if ! command -v debootstrap >/dev/null; then
    say "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap ||
        { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap; }
fi

mkdir -p "$cache" "$debs" "$cache/debs-$suite"
exec 9>"$cache/$platform.lock"
if ! flock -n 9; then
    say "waiting for another run to finish with the chroot"
    flock 9
fi

# Mount points of this run, unmounted in reverse on any exit; half-made
# chroots are removed.
mounted=()
unfinished=()
cleanup()
{
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
    done
    mounted=()
    for dir in "${unfinished[@]}"; do
        rm -rf --one-file-system "$dir"
    done
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# A run killed outright leaves its mounts behind: drop those of this
# platform's chroots before use (other platforms may be running).
unmount_leftovers()
{
    local point
    while read -r point; do
        umount -l "$point" 2>/dev/null || true
    done < <(awk -v root="$cache/$platform." 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r)
}

bind()
{
    local from=$1 to=$2
    mkdir -p "$to"
    mount --bind "$from" "$to"
    mounted+=("$to")
}

# enter <root>: what a build inside needs; the host's /tmp, so that X
# servers and their lock files are seen from both sides.
enter()
{
    local root=$1
    bind /proc "$root/proc"
    bind /sys "$root/sys"
    bind /dev "$root/dev"
    bind /dev/pts "$root/dev/pts"
    bind /dev/shm "$root/dev/shm"
    bind /tmp "$root/tmp"
    bind "$debs" "$root/var/cache/apt/archives"
    # The host's network set-up: name servers, hosts, and the certificate
    # authorities it trusts (npm, see install-deps.sh, goes through them),
    # beside the chroot's own, which its packages keep.
    cp /etc/resolv.conf /etc/hosts "$root/etc/"
    if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
        cp /etc/ssl/certs/ca-certificates.crt "$root/etc/tavrolin-host-ca.crt"
    fi
}

leave()
{
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || umount -l "${mounted[i]}"
    done
    mounted=()
}

# in <root> <command...>: runs with a clean environment.
in_root()
{
    local root=$1
    shift
    local trust=()
    [ ! -f "$root/etc/tavrolin-host-ca.crt" ] || trust=(NODE_EXTRA_CA_CERTS=/etc/tavrolin-host-ca.crt)
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        DEBIAN_FRONTEND=noninteractive "${trust[@]}" "$@"
}

unmount_leftovers
started=$SECONDS

# The base of a release, made once; the platforms of one release wait for
# each other here.
exec 8>"$base.lock"
flock 8
if [ ! -e "$base/.complete" ]; then
    say "creating the base system with debootstrap ($suite, $mirror)"
    rm -rf --one-file-system "$base" "$base.tmp"
    unfinished=("$base.tmp")
    # An older debootstrap knows no newer suite: they are all made like sid.
    script=/usr/share/debootstrap/scripts/$suite
    [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
    debootstrap --variant=minbase --cache-dir="$cache/debs-$suite" "$suite" "$base.tmp" "$mirror" \
        "$script"
    # Services that packages install are never started inside.
    printf '#!/bin/sh\nexit 101\n' >"$base.tmp/usr/sbin/policy-rc.d"
    chmod +x "$base.tmp/usr/sbin/policy-rc.d"
    touch "$base.tmp/.complete"
    mv "$base.tmp" "$base"
    unfinished=()
fi
exec 8>&-

list=$(TAVROLIN_OS_RELEASE=$base/etc/os-release TAVROLIN_ENGINE=$engine tools/install-deps.sh --list |
    sort -u)
key=$(printf '%s\n%s\n%s\n' "$suite" "$mirror" "$list" | sha256sum | cut -c1-12)
root=$cache/$platform.$key

if [ ! -e "$root/.complete" ]; then
    say "installing the packages into a new chroot $root"
    rm -rf --one-file-system "$root" "$root.tmp"
    unfinished=("$root.tmp")
    cp -a "$base" "$root.tmp"
    rm -f "$root.tmp/.complete"
    # Testing's Release file is valid for a week; a mirror that lags behind
    # still serves signed packages, which is all a test system needs.
    echo 'Acquire::Check-Valid-Until "false";' >"$root.tmp/etc/apt/apt.conf.d/99tavrolin-test"
    mkdir -p "$root.tmp/tavrolin"
    cp tools/install-deps.sh "$root.tmp/tavrolin/"
    enter "$root.tmp"
    in_root "$root.tmp" TAVROLIN_ENGINE="$engine" /tavrolin/install-deps.sh
    # The shared package cache keeps only what the archive still has.
    in_root "$root.tmp" apt-get autoclean
    leave
    rm -rf "$root.tmp/tavrolin"
    touch "$root.tmp/.complete"
    mv "$root.tmp" "$root"
    unfinished=()
    # Chroots of earlier package lists are not used again.
    for old in "$cache/$platform".*; do
        case "$old" in
            "$root" | *.lock) ;;
            *) [ -d "$old" ] && rm -rf --one-file-system "$old" ;;
        esac
    done
fi
say "chroot ready in $((SECONDS - started)) s: $root"
if [ "${1:-}" = --prepare ]; then
    exit 0
fi

# A fresh copy of the tree: what git tracks plus new files it does not ignore.
work=$root/tavrolin
rm -rf --one-file-system "$work"
mkdir -p "$work"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && tar --null --files-from=- -cf - 2>/dev/null) | tar -xf - -C "$work"
else
    tar -C "$source" --exclude='./build*' -cf - . | tar -xf - -C "$work"
fi

enter "$root"
qt=$(in_root "$root" dpkg-query -W -f='${Version}' qt6-base-dev)
webengine=$(in_root "$root" dpkg-query -W -f='${Version}' qt6-webengine-dev)
say "$(. "$root/etc/os-release" && echo "$PRETTY_NAME"), Qt $qt, Qt WebEngine $webengine"
settings=(CI="${CI:-}" TAVROLIN_JOBS="$jobs" TAVROLIN_ENGINE="$engine")
steps=${TAVROLIN_TEST_STEPS:-}
if [ -n "$steps" ]; then
    settings+=(TAVROLIN_TEST_STEPS="$steps")
fi
if [ -n "${TAVROLIN_CCACHE_DIR:-}" ]; then
    mkdir -p "$TAVROLIN_CCACHE_DIR"
    bind "$TAVROLIN_CCACHE_DIR" "$root/var/cache/tavrolin-ccache"
    settings+=(TAVROLIN_CCACHE_DIR=/var/cache/tavrolin-ccache)
fi
status=0
in_root "$root" "${settings[@]}" bash -c 'cd /tavrolin && exec tools/test.sh "$@"' test "$@" ||
    status=$?

# The package built here installs with apt and its program runs from /usr;
# it is removed again, so the cached chroot stays as it was made.
if [ "$status" -eq 0 ] && [[ -z "$steps" || " $steps " == *" build "* ]]; then
    in_root "$root" "${settings[@]}" bash -c '
        set -e
        cd /tavrolin
        [ -z "${TAVROLIN_CCACHE_DIR:-}" ] || export CCACHE_DIR=$TAVROLIN_CCACHE_DIR
        cmake --build build --target package >/dev/null
        deb=$(ls build/tavrolin_*.deb)
        apt-get install -y -q "./$deb" >/dev/null
        trap "apt-get purge -y -q tavrolin >/dev/null" EXIT
        dpkg-query -W tavrolin
        QT_QPA_PLATFORM=xcb tests/support/owndisplay.sh \
            python3 packaging/tests/help_page_test.py /usr
        echo "$1: $deb ($(dpkg-deb -f "$deb" Depends | grep -o "libqt6webengine[a-z0-9-]* (>= [^)]*)" | paste -sd " ")) installs with apt and runs from /usr"' \
        package "$platform" || status=$?
fi
leave
say "finished with status $status after $((SECONDS - started)) s"
exit "$status"
