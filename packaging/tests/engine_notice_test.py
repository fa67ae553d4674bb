#!/usr/bin/env python3
"""Starts the installed program twice with a fresh home and checks the notice
about an engine whose security fixes are long past: on such an engine (more
than 26 Chromium releases, two years, behind Debian's chromium) the first
start shows it once over the frame and the second does not; on any other
engine no start shows it.

Usage: engine_notice_test.py <prefix> <Debian's chromium version>

Runs under an X display (the test's own Xvfb).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

from help_page_test import (FRAME_TITLE, START_TIMEOUT, engine_pages, fail, frame_window,
                            free_port, poll, window_types, write_settings, xdotool)

RECORD = Path("data/TAVROLIN/TAVROLIN/engine-notice.txt")


def notice_window(pid):
    for wid in xdotool("search", "--all", "--onlyvisible", "--pid", str(pid),
                       "--name", f"^{FRAME_TITLE}$"):
        if window_types(wid)[:1] == ["DIALOG"]:
            return wid
    return None


def run_once(link, env, work, expect_notice):
    """One start; True when it went as expected."""
    log = open(work / "program.log", "a")
    program = subprocess.Popen([str(link)], env=env, cwd=work, stdout=log,
                               stderr=subprocess.STDOUT)
    port = env["QTWEBENGINE_REMOTE_DEBUGGING"].rpartition(":")[2]
    try:
        if not poll("the frame window", START_TIMEOUT, lambda: frame_window(program.pid)):
            fail("the frame window did not appear")
            return False
        # The notice comes once the engine is up and the frame runs.
        if not poll("the engine", START_TIMEOUT, lambda: engine_pages(port) is not None):
            fail("the engine did not start")
            return False
        notice = poll("the notice", 10 if expect_notice else 4,
                      lambda: notice_window(program.pid))
        if not expect_notice:
            if notice:
                fail("a notice showed where none is due")
                return False
            return True
        if not notice:
            fail("no notice about the engine showed")
            return False
        print(f"notice window {notice}", flush=True)
        if not (work / RECORD).is_file():
            fail(f"no record {RECORD} while the notice shows")
            return False
        # The user reads it and presses Enter, as on any message box.
        xdotool("windowfocus", "--sync", notice)
        xdotool("key", "--clearmodifiers", "Return")
        if not poll("the notice to close", 10, lambda: not notice_window(program.pid)):
            fail("Enter did not close the notice")
            return False
        return True
    finally:
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(timeout=20)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
        log.close()


def main():
    if len(sys.argv) != 3:
        return fail("usage: engine_notice_test.py <prefix> <Debian's chromium version>")
    prefix = Path(sys.argv[1])
    current = sys.argv[2]
    link = prefix / "bin" / "tavrolin"
    if not os.environ.get("DISPLAY"):
        return fail("no X display: run under xvfb-run")
    for tool in ("xdotool", "xprop"):
        if not shutil.which(tool):
            return fail(f"{tool} is not installed")

    versions = subprocess.run([str(link), "--version"], capture_output=True, text=True)
    fixes = re.search(r"Chromium (\d+)\.[0-9.]+ まで", versions.stdout)
    if versions.returncode != 0 or not fixes:
        return fail(f"tavrolin --version names no security fixes: {versions.stdout!r}")
    now = re.match(r"(\d+)\.", current)
    expect_notice = bool(now) and int(now.group(1)) - int(fixes.group(1)) > 26
    print(versions.stdout.strip().replace("\n", ", "), flush=True)
    print(f"Debian's chromium {current or 'unknown'}: "
          f"{'a notice is due' if expect_notice else 'no notice is due'}", flush=True)

    work = Path(tempfile.mkdtemp(prefix="tavrolin-notice-"))
    env = dict(os.environ)
    for var, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                     ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                     ("XDG_RUNTIME_DIR", "runtime")):
        (work / sub).mkdir(mode=0o700)
        env[var] = str(work / sub)
    write_settings(work / "config")
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu",
        "QTWEBENGINE_REMOTE_DEBUGGING": f"127.0.0.1:{free_port()}",
    })
    env.pop("QT_ACCESSIBILITY", None)
    status = 1
    try:
        if not run_once(link, env, work, expect_notice):
            return 1
        if not expect_notice and (work / RECORD).exists():
            return fail(f"{RECORD} written where no notice is due")
        print("second start", flush=True)
        if not run_once(link, env, work, False):
            return 1
        status = 0
        print("the notice showed once" if expect_notice else "no notice showed", flush=True)
    finally:
        if status != 0:
            print("program output:")
            print((work / "program.log").read_text(errors="replace")[-4000:])
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
