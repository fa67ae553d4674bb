#!/usr/bin/env python3
"""Starts the installed program through its link on the PATH, opens the help
page with the keyboard from the frame's Help menu, and checks that the engine
shows the installed index.htm with its own title, not an error page.

Usage: help_page_test.py <prefix> [program name]

Runs under an X display (the test's own Xvfb). The program gets a fresh
home, config, data and cache folder. What the page shows is read from the
engine's own remote-debugging list on 127.0.0.1 (QTWEBENGINE_REMOTE_DEBUGGING),
which gives each page's address and title as the engine sees them; an engine
error page keeps the address but has no title of the file's.
"""

import html
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request
from pathlib import Path

FRAME_TITLE = "Tavrolin"
START_TIMEOUT = 60
LOAD_TIMEOUT = 60


def fail(message):
    print(f"FAIL: {message}", flush=True)
    return 1


def poll(what, timeout, probe, interval=0.2):
    """Calls probe() until it returns a true value or the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            print(f"gave up waiting for {what} after {timeout} s", flush=True)
            return None
        time.sleep(interval)


def xdotool(*args):
    done = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return done.stdout.split() if done.returncode == 0 else []


def window_types(wid):
    """The window's types, most specific first (a splash screen also lists
    the normal type as the fallback)."""
    done = subprocess.run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"],
                          capture_output=True, text=True)
    _, _, atoms = done.stdout.partition("=")
    return [a.strip().replace("_NET_WM_WINDOW_TYPE_", "") for a in atoms.split(",") if a.strip()]


def visible_windows(pid):
    return xdotool("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "")


def frame_window(pid):
    """The program's visible normal top-level window titled like the frame.
    The splash screen may carry the same title but is a splash window."""
    for wid in xdotool("search", "--all", "--onlyvisible", "--pid", str(pid),
                       "--name", f"^{FRAME_TITLE}"):
        if window_types(wid)[:1] == ["NORMAL"]:
            return wid
    return None


def open_menu(pid):
    for wid in visible_windows(pid):
        if window_types(wid)[:1] in (["DROPDOWN_MENU"], ["POPUP_MENU"]):
            return wid
    return None


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def engine_pages(port):
    # Straight to the loopback address, never through a proxy.
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    try:
        with opener.open(f"http://127.0.0.1:{port}/json/list", timeout=5) as reply:
            return [p for p in json.load(reply) if p.get("type") == "page"]
    except (OSError, ValueError):
        return None


def page_title(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    found = re.search(r"<title[^>]*>(.*?)</title>", text, re.IGNORECASE | re.DOTALL)
    return " ".join(html.unescape(found.group(1)).split()) if found else ""


def write_settings(config_home):
    # A known start: no document window at start-up, so the frame's own menus
    # are the ones on the menu bar and nothing loads from the network.
    folder = config_home / "TAVROLIN"
    folder.mkdir(parents=True)
    (folder / "TAVROLIN.ini").write_text(
        "[Config]\nVersion=100\nStart%20Page=about:blank\nMax%20Form=1\nOpen%20Page=0\n",
        encoding="utf-8")


def main():
    if len(sys.argv) < 2:
        return fail("usage: help_page_test.py <prefix> [program name]")
    prefix = Path(sys.argv[1])
    name = sys.argv[2] if len(sys.argv) > 2 else "tavrolin"
    link = prefix / "bin" / name
    help_page = (prefix / "lib" / name / "index.htm").resolve()

    for tool in ("xdotool", "xprop"):
        if not shutil.which(tool):
            return fail(f"{tool} is not installed")
    if not os.environ.get("DISPLAY"):
        return fail("no X display: run under xvfb-run")
    if not link.is_symlink():
        return fail(f"{link} is not the installed link")
    if not help_page.is_file():
        return fail(f"no help page installed at {help_page}")
    expected_title = page_title(help_page)
    if not expected_title:
        return fail(f"{help_page} has no <title> to recognise it by")
    expected_url = help_page.as_uri()
    print(f"expecting {expected_url} titled {expected_title!r}", flush=True)

    work = Path(tempfile.mkdtemp(prefix="tavrolin-help-"))
    env = dict(os.environ)
    for var, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                     ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                     ("XDG_RUNTIME_DIR", "runtime")):
        (work / sub).mkdir(mode=0o700)
        env[var] = str(work / sub)
    # This start is not the first after installing: no notice about an old
    # engine covers the frame (engine_notice_test.py tests that one).
    record = work / "data" / "TAVROLIN" / "TAVROLIN"
    record.mkdir(parents=True)
    (record / "engine-notice.txt").write_text("shown before\n", encoding="utf-8")
    write_settings(work / "config")
    port = free_port()
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu",
        "QTWEBENGINE_REMOTE_DEBUGGING": f"127.0.0.1:{port}",
    })
    env.pop("QT_ACCESSIBILITY", None)

    log = open(work / "program.log", "w")
    program = subprocess.Popen([str(link)], env=env, cwd=work, stdout=log,
                               stderr=subprocess.STDOUT)
    status = 1
    pages = None
    try:
        def frame_or_exit():
            return "exited" if program.poll() is not None else frame_window(program.pid)

        frame = poll("the frame window", START_TIMEOUT, frame_or_exit)
        if frame == "exited":
            return fail(f"the program exited with {program.returncode} before its frame showed")
        if not frame:
            return fail("the frame window did not appear")
        print(f"frame window {frame}", flush=True)

        # No window manager runs under Xvfb: give the frame the focus
        # ourselves, then use the keyboard as a user would. A key pressed
        # before the just-mapped frame takes input is lost, so Alt+H is
        # pressed again while no menu has opened.
        menu = None
        for _ in range(5):
            xdotool("windowfocus", "--sync", frame)
            xdotool("key", "--clearmodifiers", "alt+h")
            menu = poll("the Help menu", 3, lambda: open_menu(program.pid))
            if menu:
                break
        if not menu:
            return fail("Alt+H opened no menu")
        # The menu opens with its first item, the help command, selected.
        xdotool("key", "--clearmodifiers", "Return")

        def help_shown():
            nonlocal pages
            pages = engine_pages(port)
            return any(p.get("url") == expected_url and p.get("title") == expected_title
                       for p in pages or [])

        if not poll("the help page", LOAD_TIMEOUT, help_shown, interval=0.5):
            seen = [(p.get("url"), p.get("title")) for p in pages or []]
            return fail(f"the engine does not show the help page; pages seen: {seen}")
        print(f"the engine shows {expected_url} titled {expected_title!r}", flush=True)
        if program.poll() is not None:
            return fail(f"the program exited with {program.returncode}")
        status = 0
    finally:
        if status != 0:
            if shutil.which("import"):
                shot = Path.cwd() / "help_page_failure.png"
                subprocess.run(["import", "-window", "root", str(shot)], capture_output=True)
                print(f"screenshot: {shot}")
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(timeout=20)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
        log.close()
        if status != 0:
            print("program output:")
            print((work / "program.log").read_text(errors="replace")[-4000:])
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
