#!/bin/bash
# Installs the packages the build, the program and the tests need on Debian 12,
# 13 or testing, those that are missing only. Runs apt-get as root, or through
# sudo. --list prints the packages and installs nothing.
# TAVROLIN_OS_RELEASE: the os-release file that names the release (default
# /etc/os-release), so that another release's list can be printed.
# TAVROLIN_ENGINE: on Debian 13 the web engine comes from trixie-backports
# (default "backports"; the source is added when missing); "release" keeps
# Debian 13's own. The rest of Qt is always the release's.
set -euo pipefail

os_release=${TAVROLIN_OS_RELEASE:-/etc/os-release}
release=$(. "$os_release" && echo "${VERSION_ID:-${VERSION_CODENAME:-}}")
engine=${TAVROLIN_ENGINE:-backports}
case "$engine" in
    backports | release) ;;
    *)
        echo "install-deps: TAVROLIN_ENGINE is \"backports\" or \"release\", not \"$engine\"" >&2
        exit 2
        ;;
esac
# Names that differ between the releases; an unknown release gets the newest.
# engine_suite: where a newer web engine than the release's own comes from.
engine_suite=
case "$release" in
    12 | bookworm)
        liberation=fonts-liberation2
        ;;
    13 | trixie)
        # fonts-liberation2 is a transitional package from Debian 13 on.
        liberation=fonts-liberation
        [ "$engine" = release ] || engine_suite=trixie-backports
        ;;
    *)
        liberation=fonts-liberation
        ;;
esac

packages=(
    # Build (the web engine's own packages are in engine_packages below)
    cmake ninja-build g++ clang-format
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev
    # The frame's activation on X without a window manager (xcb)
    libxcb1-dev pkg-config
    # Run time: platform plugins, SVG, OpenGL
    qt6-qpa-plugins libqt6svg6 libgl1-mesa-dri libglx-mesa0
    # The history and download list: Qt SQL's SQLite driver
    libqt6sql6-sqlite
    # The desktop's download folder (xdg-user-dir DOWNLOAD)
    xdg-user-dirs
    # Qt's own dialogs and menus in Japanese (qt_ja, qtbase_ja)
    qt6-translations-l10n
    # Fonts the forms are designed with map onto these (Japanese Gothic and
    # Mincho, Arial); colour emoji in pages
    fonts-noto-cjk fonts-ipafont-gothic "$liberation" fonts-noto-color-emoji
    # The tests run under a Japanese system locale too
    locales
    # Headless runs and tests: X server, screenshots, keyboard input
    xvfb xauth x11-utils xdotool imagemagick
    # A window manager for the tests of the frame's placement
    openbox
    # Print tests read the text of the PDF they print
    poppler-utils
    # Packaging checks: desktop entry and metainfo validators, dpkg-shlibdeps, the help page test
    desktop-file-utils appstream dpkg-dev python3
    # Default-browser check of the installed desktop entry (xdg-open, xdg-settings)
    xdg-utils file
    # Benchmarks (bench/run.sh)
    libbenchmark-dev
    # The ad and tracker filter lists (the extension's lists only, never the
    # extension) and the public suffixes that tell third parties apart
    webext-ublock-origin-chromium publicsuffix
    # The other platforms' chroots (tools/test-chroot.sh, .ci/run) and the
    # compiler cache CI keeps between runs (TAVROLIN_CCACHE_DIR)
    debootstrap ccache
    # Site passwords in the desktop's secret store; the tests start their own
    # GNOME Keyring on a session bus of their own
    qtkeychain-qt6-dev libqt6keychain1 gnome-keyring dbus-daemon
)
# The agreement test runs the reference filter engine with node; a node
# from elsewhere that brings its own npm is used as it is.
if [ "${1:-}" = --list ] || ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi

# The web engine and its helper process, from engine_suite when there is one;
# QtPdf (which prints the PDFs the engine's viewer shows) comes from the same
# source.
engine_packages=(qt6-webengine-dev libqt6webenginecore6-bin qt6-pdf-dev)

if [ "${1:-}" = --list ]; then
    printf '%s\n' "${packages[@]}"
    printf "%s${engine_suite:+/$engine_suite}\n" "${engine_packages[@]}"
    exit 0
fi

root=$(cd "$(dirname "$0")/.." && pwd)
# The reference engine of the agreement test, from the npm registry, at the
# versions and checksums of tools/reference/package-lock.json (npm ci checks
# each package against its recorded hash).
npm_dir=${TAVROLIN_NPM_DIR:-$root/build-npm}
install_reference_engine() {
    local want
    # Copied alone (the Debian 13 chroot's packages): the tree's own run
    # installs it.
    [ -f "$root/tools/reference/package.json" ] || return 0
    want=$(sed -n 's/.*"@ghostery\/adblocker": "\(.*\)".*/\1/p' "$root/tools/reference/package.json")
    if [ -f "$npm_dir/node_modules/@ghostery/adblocker/package.json" ] &&
        grep -q "\"version\": \"$want\"" "$npm_dir/node_modules/@ghostery/adblocker/package.json"; then
        return
    fi
    echo "install-deps: installing @ghostery/adblocker $want into $npm_dir"
    mkdir -p "$npm_dir"
    cp "$root/tools/reference/package.json" "$root/tools/reference/package-lock.json" "$npm_dir/"
    (cd "$npm_dir" && npm ci --no-audit --no-fund --ignore-scripts)
}

# Generates the Japanese locale the tests run under, once.
generate_japanese_locale() {
    if locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
        return
    fi
    echo "install-deps: generating the ja_JP.UTF-8 locale"
    "${as_root[@]}" sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'ja_JP.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    "${as_root[@]}" locale-gen
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
# A backports engine is one whose version says so (~bpo); the release's own
# is replaced by it.
missing_engine=()
for package in "${engine_packages[@]}"; do
    if ! installed "$package" ||
        { [ -n "$engine_suite" ] && [[ "$(dpkg-query -W -f='${Version}' "$package")" != *~bpo* ]]; }; then
        missing_engine+=("$package")
    fi
done
if [ -n "$engine_suite" ]; then
    echo "install-deps: Qt WebEngine from $engine_suite (TAVROLIN_ENGINE=release keeps Debian $release's own)"
fi
all=$((${#packages[@]} + ${#engine_packages[@]}))
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_engine[@]} -eq 0 ] &&
    locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "install-deps: all $all packages are installed"
    install_reference_engine
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    wanted=("${missing[@]}" "${missing_engine[@]}")
    echo "install-deps: missing ${wanted[*]:-the ja_JP.UTF-8 locale}; run as root or install sudo" >&2
    exit 1
fi
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

# Debian's standard source for the suite, unless one names it already.
add_engine_source() {
    if grep -rqs -- "$engine_suite" /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    echo "install-deps: adding Debian's $engine_suite source"
    printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' "Suites: $engine_suite" \
        'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        "${as_root[@]}" tee "/etc/apt/sources.list.d/$engine_suite.sources" >/dev/null
}

if [ ${#missing[@]} -gt 0 ] || [ ${#missing_engine[@]} -gt 0 ]; then
    [ -z "$engine_suite" ] || [ ${#missing_engine[@]} -eq 0 ] || add_engine_source
    apt_get update
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    apt_get install -y "${missing[@]}"
fi
if [ ${#missing_engine[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing_engine[*]}${engine_suite:+ from $engine_suite}"
    apt_get install -y ${engine_suite:+-t "$engine_suite"} "${missing_engine[@]}"
fi
generate_japanese_locale
install_reference_engine
