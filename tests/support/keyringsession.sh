#!/bin/bash
# Runs a command on a session bus of its own with a fresh GNOME Keyring,
# unlocked with a test password, in a temporary home; stops both after it.
# Usage: keyringsession.sh <command> [arguments...]
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: keyringsession.sh <command> [arguments...]" >&2
    exit 2
fi
for tool in dbus-run-session gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null; then
        echo "keyringsession: $tool is not installed (tools/install-deps.sh)" >&2
        exit 1
    fi
done

home=$(mktemp -d "${TMPDIR:-/tmp}/keyringsession.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
    XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The daemon makes the login keyring with the password on its input and
# leaves it unlocked; it ends with the bus.
inner='echo -n tavrolin-test-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null
"$@"'
dbus-run-session -- bash -c "$inner" keyringsession "$@"
