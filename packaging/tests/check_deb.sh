#!/bin/bash
# check_deb.sh <build dir> <work dir> <expected path>...
# Builds the Debian package with CPack, then checks its file list against the
# installed layout, its link, its dependencies (the engine at least the one
# the program TAVROLIN_PROGRAM runs on), and that apt can resolve them here (a dry run:
# nothing is installed).
set -u
build=$1
work=$2
shift 2
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
debs=("$work"/tavrolin_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
    echo "FAIL: expected one tavrolin_*.deb in $work"
    exit 1
}
deb=${debs[0]}
echo "package: $(basename "$deb")"

expected=("$@")
wanted=$(printf 'usr/%s\n' "${expected[@]}" | LC_ALL=C sort)
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot list the package"
# Files and links only; a link's line ends in " -> target".
actual=$(echo "$listing" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
    fail "package files differ from the installed layout"
    diff <(echo "$wanted") <(echo "$actual") | sed -n 's/^[<>]/  &/p'
fi
echo "$listing" | grep -q ' \./usr/bin/tavrolin -> \.\./lib/tavrolin/tavrolin$' ||
    fail "usr/bin/tavrolin is not the link ../lib/tavrolin/tavrolin"
echo "$listing" | grep -q '^-rwxr-xr-x .* \./usr/lib/tavrolin/tavrolin$' ||
    fail "usr/lib/tavrolin/tavrolin is not an executable file"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# One entry per runtime piece; a bar lists the packages that can stand in.
# Debian 13 names the Qt libraries with a t64 suffix.
for need in 'libqt6core6(t64)?' 'libqt6gui6(t64)?' 'libqt6widgets6(t64)?' 'libqt6svg6(t64)?' \
    'libqt6webenginecore6(t64)?' 'libqt6pdf6(t64)?' \
    libqt6webenginecore6-bin libqt6webenginewidgets6 libqt6sql6-sqlite xdg-user-dirs \
    'fonts-noto-cjk | fonts-ipafont-gothic' 'fonts-liberation2 | fonts-liberation'; do
    echo ", $depends," | grep -Eq ", ${need//|/\\|}( \([^)]*\))?," || fail "Depends lacks $need"
done

# The engine the package was built against, or a newer one; never older. The
# engine's version as the built program reports it (the engine library's
# own), not as the build's configuration read it.
program=${TAVROLIN_PROGRAM:?the program built here}
engine=$("$program" --version | sed -n 's/^Qt WebEngine \([0-9][0-9.]*\)$/\1/p')
[ -n "$engine" ] || fail "$program --version names no Qt WebEngine version"
for need in libqt6webenginewidgets6 libqt6webenginecore6-bin; do
    echo ", $depends," | grep -Fq ", $need (>= $engine)," || fail "Depends lacks $need (>= $engine)"
done

# Every dependency must be a real package of this release that apt can
# satisfy; a misspelt or missing name makes the dry run fail.
if apt-get -s -q install "$deb" >"$work/apt.log" 2>&1; then
    grep -E '^(Inst|Conf) ' "$work/apt.log" | grep -v '^Conf' | head -20
else
    cat "$work/apt.log"
    fail "apt cannot install the package's dependencies"
fi
exit $status
