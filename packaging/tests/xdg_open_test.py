#!/usr/bin/env python3
"""Makes the installed desktop entry the default web browser of a fresh user
(xdg-settings, in temporary XDG folders) and opens a local page and a web
address with xdg-open: both show in one Tavrolin program, the second handed
over by a second start that ends at once.

Usage: xdg_open_test.py <prefix>

Runs under an X display (the test's own Xvfb) with no desktop session, where
xdg-utils use their generic, desktop-entry based way. What the program shows
is read from the engine's remote-debugging list on 127.0.0.1.
"""

import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from help_page_test import engine_pages, fail, free_port, poll  # noqa: E402

ENTRY = "org.example.tavrolin.desktop"
TIMEOUT = 60


class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"<title>Linked page</title>from a link"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) < 2:
        return fail("usage: xdg_open_test.py <prefix>")
    prefix = Path(sys.argv[1]).resolve()
    for tool in ("xdg-open", "xdg-settings", "xdg-mime"):
        if not shutil.which(tool):
            return fail(f"{tool} is not installed (tools/install-deps.sh)")
    if not os.environ.get("DISPLAY"):
        return fail("no X display: run under xvfb-run")
    installed = prefix / "share" / "applications" / ENTRY
    if not installed.is_file():
        return fail(f"no desktop entry installed at {installed}")

    work = Path(tempfile.mkdtemp(prefix="tavrolin-xdg-"))
    env = {k: v for k, v in os.environ.items()
           if k not in ("XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                        "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER",
                        "QT_ACCESSIBILITY")}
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
    (work / "data" / "applications").mkdir()
    shutil.copy(installed, work / "data" / "applications" / ENTRY)
    (work / "config" / "TAVROLIN").mkdir()
    (work / "config" / "TAVROLIN" / "TAVROLIN.ini").write_text(
        "[Config]\nVersion=100\nStart Page=about:blank\nMax Form=1\nOpen Page=0\n",
        encoding="utf-8")
    page = work / "local page.htm"
    page.write_text("<title>Local page</title>from the disk", encoding="utf-8")
    port = free_port()
    env.update({
        "PATH": f"{prefix / 'bin'}:{env.get('PATH', '/usr/bin:/bin')}",
        "QT_QPA_PLATFORM": "xcb",
        "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu",
        "QTWEBENGINE_REMOTE_DEBUGGING": f"127.0.0.1:{port}",
    })

    server = http.server.HTTPServer(("127.0.0.1", 0), Page)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    link = f"http://127.0.0.1:{server.server_port}/linked"

    log = open(work / "xdg.log", "w")
    first = None
    status = 1
    pages = None
    try:
        done = subprocess.run(["xdg-settings", "set", "default-web-browser", ENTRY], env=env,
                              stdout=log, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            return fail(f"xdg-settings set default-web-browser exited with {done.returncode}")
        asked = subprocess.run(["xdg-settings", "get", "default-web-browser"], env=env,
                               capture_output=True, text=True)
        if asked.stdout.strip() != ENTRY:
            return fail(f"the default web browser reads {asked.stdout.strip()!r}")
        print(f"default web browser: {ENTRY}", flush=True)

        # The first start runs the program, and xdg-open waits for it.
        first = subprocess.Popen(["xdg-open", str(page)], env=env, cwd=work, stdout=log,
                                 stderr=subprocess.STDOUT, start_new_session=True)

        def shown(expected):
            def probe():
                nonlocal pages
                pages = engine_pages(port)
                titles = {p.get("title") for p in pages or []}
                return expected <= titles
            return probe

        if not poll("the local page", TIMEOUT, shown({"Local page"}), interval=0.5):
            return fail(f"the local page did not show; pages: {pages}")
        print(f"xdg-open {page} shows it in Tavrolin", flush=True)

        # A second xdg-open hands the link to the running program and ends.
        try:
            second = subprocess.run(["xdg-open", link], env=env, cwd=work, stdout=log,
                                    stderr=subprocess.STDOUT, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return fail("the second xdg-open did not end: the link went to a second program")
        if second.returncode != 0:
            return fail(f"xdg-open {link} exited with {second.returncode}")
        if not poll("the link", TIMEOUT, shown({"Local page", "Linked page"}), interval=0.5):
            return fail(f"the link did not show in the running program; pages: {pages}")
        if first.poll() is not None:
            return fail(f"the program ended with {first.returncode}")
        print(f"xdg-open {link} shows it in the same program", flush=True)
        status = 0
    finally:
        if first is not None and first.poll() is None:
            os.killpg(first.pid, signal.SIGTERM)
            try:
                first.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(first.pid, signal.SIGKILL)
                first.wait()
        server.shutdown()
        log.close()
        if status != 0:
            print("xdg-utils and program output:")
            print((work / "xdg.log").read_text(errors="replace")[-4000:])
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
