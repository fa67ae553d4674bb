#!/bin/bash
# check_layout.sh <prefix> <build-tree program folder> <expected path>...
# Checks an installed tree: exactly the expected files, the program in its
# private folder with the help page beside it, a relative link on the PATH
# and icons of the sizes their folders name.
set -u
prefix=$1
built=$2
shift 2
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

expected=("$@")
cmp -s "$built/index.htm" "$prefix/lib/tavrolin/index.htm" ||
    fail "lib/tavrolin/index.htm is not the help page that lies beside the built program"

actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
    fail "installed files differ from the expected list"
    diff <(echo "$wanted") <(echo "$actual") | sed -n 's/^[<>]/  &/p'
fi

program=$prefix/lib/tavrolin/tavrolin
[ -f "$program" ] && [ ! -L "$program" ] && [ -x "$program" ] ||
    fail "lib/tavrolin/tavrolin is not an executable file"

# The engine comes as a plugin beside the program: the program itself binds
# none of its libraries at start.
needed() { readelf -d "$1" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
engine=$prefix/lib/tavrolin/tavrolin-engine.so
needed "$program" | grep -q '^libQt6WebEngine' &&
    fail "lib/tavrolin/tavrolin links $(needed "$program" | grep '^libQt6WebEngine' | tr '\n' ' ')"
needed "$engine" | grep -q '^libQt6WebEngineCore\.so' ||
    fail "lib/tavrolin/tavrolin-engine.so does not link Qt WebEngine"

link=$prefix/bin/tavrolin
if [ -L "$link" ]; then
    case $(readlink "$link") in
    /*) fail "bin/tavrolin points at an absolute path: $(readlink "$link")" ;;
    esac
    [ "$(realpath "$link")" = "$(realpath "$program")" ] ||
        fail "bin/tavrolin resolves to $(realpath "$link"), not the program"
else
    fail "bin/tavrolin is not a link"
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() {
    local w h
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
    w=$(od -An -j16 -N4 -tu1 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    h=$(od -An -j20 -N4 -tu1 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    echo "${w}x${h}"
}
pngs=0
while IFS= read -r png; do
    pngs=$((pngs + 1))
    folder=$(basename "$(dirname "$(dirname "$png")")")
    size=$(png_size "$png") || {
        fail "${png#"$prefix"/} is not a PNG"
        continue
    }
    [ "$size" = "$folder" ] || fail "${png#"$prefix"/} is $size, its folder says $folder"
done < <(find "$prefix/share/icons/hicolor" -name '*.png' 2>/dev/null)
echo "checked ${#expected[@]} files, $pngs icon PNGs"

desktop=$(find "$prefix/share/applications" -name '*.desktop')
grep -qx 'Exec=tavrolin %U' "$desktop" ||
    fail "the desktop entry does not start tavrolin with the addresses it is handed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -n "$(find "$prefix/share/icons/hicolor" -name "$icon.*" 2>/dev/null)" ] ||
    fail "the desktop entry's icon $icon is not installed"

exit $status
