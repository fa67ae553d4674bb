#!/bin/bash
# validate.sh <prefix>: the freedesktop and AppStream validators on an
# installed tree. Their warnings count as failures too.
set -u
prefix=$1
status=0
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || {
        echo "FAIL: $tool is not installed (packages desktop-file-utils, appstream)"
        exit 1
    }
done

for desktop in "$prefix"/share/applications/*.desktop; do
    out=$(desktop-file-validate "$desktop" 2>&1)
    rc=$?
    echo "desktop-file-validate ${desktop#"$prefix"/}: rc $rc"
    [ -n "$out" ] && echo "$out"
    [ $rc -eq 0 ] && [ -z "$out" ] || status=1
done

for metainfo in "$prefix"/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net --pedantic --explain "$metainfo" || status=1
done
# Checks the metainfo against the desktop entry and icons it names.
appstreamcli validate-tree --no-net --pedantic "$prefix" || status=1
exit $status
