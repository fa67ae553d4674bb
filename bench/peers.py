#!/usr/bin/env python3
"""Times the program against the bare engine view and other browsers.

measure: every browser in interleaved rounds (round 0 is a warm-up and is
not counted), each run with a fresh HOME and profile, on pages from
loopback servers inside this process: one site, and ten sites (ten servers
on ports of their own, each under a host name of its own that the hosts
file of the run maps to 127.0.0.1). A page reports its load by an onload
beacon (navigator.sendBeacon) to its server; the time is the server's clock
at the beacon minus the runner's clock just before it started the browser.
With --speedometer DIR every counted round also runs Speedometer 2.1 from
DIR in each browser, maximised by a window manager started for it.
table: prints one Markdown table from the JSON that measure wrote.
hosts: prints the hosts file that peers.sh puts in place for the run.

Only the standard library, and the process helpers of run.py.
"""

import argparse
import http.server
import json
import mimetypes
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run as R  # noqa: E402

PAGES = 10
# One host name per site; the run's hosts file maps each to 127.0.0.1 only.
SITES = ["site{}.test".format(n) for n in range(1, PAGES + 1)]
SETTLE_SECONDS = 1.5
IDLE_SECONDS = 10.0
TIMEOUT_SECONDS = 60.0
# Speedometer takes about 70 s here; a slow engine under load several times that.
SPEEDOMETER_TIMEOUT_SECONDS = 900.0
PAGE_BYTES = 200 * 1024

PAGE = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>Page {n}</title>
<link rel="icon" href="data:,">
<style>body {{ font-family: sans-serif; margin: 16px; }} p {{ color: #234; }}</style>
</head><body><h1>Page {n}: 速度の比較</h1>
{text}
<script>
addEventListener('load', () => {{
  navigator.sendBeacon('/beacon?r={run}&n={n}', 'loaded');
  if ({next}) setTimeout(() => {{ location.href = '/p?r={run}&n={n2}'; }}, 0);
}});
</script></body></html>
"""

# Added to Speedometer's index.html as it is served: starts the run once the
# page has loaded, as its start button would, and reports the score (runs
# per minute, the mean of its iterations) and the page's viewport.
SPEEDOMETER_HARNESS = b"""<script>
addEventListener('load', () => {
  const run = new URLSearchParams(location.search).get('r');
  const client = window.benchmarkClient;
  const finish = client.didFinishLastIteration;
  client.didFinishLastIteration = function () {
    finish.call(this);
    const result = this._computeResults(this._measuredValuesList, this.displayUnit);
    navigator.sendBeacon('/score?r=' + run, JSON.stringify(
      {score: result.mean, width: innerWidth, height: innerHeight}));
  };
  startTest();
});
</script>
"""

OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications><application class="*" type="normal"><maximized>yes</maximized></application></applications>
</openbox_config>
"""


def page_text():
    para = ("<p>A page of ordinary text, some Japanese (日本語の文章です), "
            "long enough to be a page of news or a manual. </p>\n")
    return para * (PAGE_BYTES // len(para.encode()))


class Store:
    """What every server of the run receives: beacons, scores, stray requests."""

    def __init__(self):
        self.beacons = {}
        self.scores = {}
        self.others = []
        self.lock = threading.Lock()

    def beacons_of(self, run_id):
        with self.lock:
            return sorted(self.beacons.get(run_id, []), key=lambda b: b[1])

    def score_of(self, run_id):
        with self.lock:
            return self.scores.get(run_id)


class Server:
    """Loopback HTTP server: the pages, the beacons with their times, and
    (with a folder) that folder's files."""

    def __init__(self, store, text, folder=None):
        owner = self
        self.store = store
        root = os.path.realpath(folder) if folder else None

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def other(self):
                with store.lock:
                    store.others.append(self.path)

            def send_body(self, body, kind, cache=False):
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                if not cache:
                    self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                query = dict(urllib.parse.parse_qsl(url.query))
                if url.path == "/p":
                    n = int(query.get("n", "1"))
                    body = PAGE.format(n=n, n2=n + 1, run=query.get("r", ""), text=text,
                                       next="true" if query.get("next") else "false").encode()
                    self.send_body(body, "text/html; charset=utf-8")
                    return
                path = self.file_path(url.path)
                if not path:
                    self.other()
                    self.send_error(404)
                    return
                with open(path, "rb") as f:
                    body = f.read()
                if path == os.path.join(root, "index.html"):
                    body = body.replace(b"</body>", SPEEDOMETER_HARNESS + b"</body>", 1)
                kind = mimetypes.guess_type(path)[0] or "application/octet-stream"
                self.send_body(body, kind, cache=True)

            def file_path(self, address):
                if not root:
                    return None
                path = os.path.realpath(os.path.join(root, urllib.parse.unquote(address)
                                                     .lstrip("/")))
                if path != root and not path.startswith(root + os.sep):
                    return None
                if os.path.isdir(path):
                    path = os.path.join(path, "index.html")
                return path if os.path.isfile(path) else None

            def do_POST(self):
                at = time.monotonic_ns()
                url = urllib.parse.urlsplit(self.path)
                query = dict(urllib.parse.parse_qsl(url.query))
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                run_id = query.get("r", "")
                with store.lock:
                    if url.path == "/beacon":
                        store.beacons.setdefault(run_id, []).append(
                            (int(query.get("n", "0")), at))
                    elif url.path == "/score":
                        try:
                            store.scores[run_id] = json.loads(body)
                        except ValueError:
                            store.others.append(self.path)
                    else:
                        store.others.append(self.path)
                self.send_response(204)
                self.end_headers()

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=owner.httpd.serve_forever, daemon=True).start()

    def url(self, run_id, n, follow=False, host="127.0.0.1"):
        return "http://{}:{}/p?r={}&n={}{}".format(host, self.port, run_id, n,
                                                   "&next=1" if follow else "")

    def speedometer_url(self, run_id):
        return "http://127.0.0.1:{}/index.html?r={}".format(self.port, run_id)


def check_sites():
    """Every site's host name must resolve to 127.0.0.1 and nothing else."""
    for name in SITES:
        try:
            found = {info[4][0] for info in socket.getaddrinfo(name, None)}
        except socket.gaierror as error:
            raise RuntimeError("{} does not resolve ({}): run through peers.sh".format(
                name, error))
        if found != {"127.0.0.1"}:
            raise RuntimeError("{} resolves to {}, not to 127.0.0.1 alone".format(name, found))


class Browsers:
    def __init__(self, build, chroot=None):
        # In a chroot, `build` is the build folder's path inside it; HOME
        # and the marks are in /tmp, which the chroot shares.
        prefix = ["chroot", chroot] if chroot else []
        self.program = prefix + [os.path.join(build, "src", "tavrolin")]
        self.baseline = prefix + [os.path.join(build, "bench", "tavrolin_baseline")]
        self.root = os.geteuid() == 0

    def names(self, peers=True):
        names = ["tavrolin", "bare"]
        for name, exe in (("falkon", "falkon"), ("epiphany", "epiphany"),
                          ("chromium", "chromium")):
            if peers and shutil.which(exe):
                names.append(name)
        return names

    def start(self, name, urls, fill=False):
        """A Run of browser `name` opening every address of `urls`, each the
        way that browser's users give it one. `fill`: the program's document
        window is maximised in its frame and the bare view fills its window."""
        if name == "tavrolin":
            settings = {"Version": "100", "Start Page": urls[0], "Max Form": "1",
                        "Open Page": "1"}
            env = {"TAVROLIN_BENCH_PAGES": " ".join(urls[1:])}
            if fill:
                env["TAVROLIN_BENCH_MAXIMISED"] = "1"
            return R.Run(self.program, env, settings)
        if name == "bare":
            return R.Run(self.baseline + ["--stay"] + (["--fill"] if fill else []) + urls, {})
        # The engine's software path for every browser, as the program takes
        # it on a machine without a GPU.
        env = {"LIBGL_ALWAYS_SOFTWARE": "1"}
        if name == "falkon":
            env.update(QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu")
            if self.root:
                env.update(QTWEBENGINE_DISABLE_SANDBOX="1")
            # Falkon opens one address from its command line; each further
            # `falkon URL` goes to the running instance, which opens it in a
            # tab of its own (`--new-tab URL` would add a Speed Dial tab beside
            # it), each after the last load.
            run = R.Run(["falkon", "--no-extensions", urls[0]], env)
            run.later = [(["falkon", url], dict(os.environ, HOME=run.home, **env))
                         for url in urls[1:]]
            return run
        if name == "epiphany":
            env.update(GSETTINGS_BACKEND="memory")
            if self.root:
                env.update(WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS="1")
            return R.Run(["epiphany", "--private-instance"] + urls, env)
        argv = ["chromium", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-gpu",
                "--no-default-browser-check", "--password-store=basic"]
        if self.root:
            argv.append("--no-sandbox")
        profile = tempfile.mkdtemp(prefix="tavrolin-peer-chromium-")
        run = R.Run(argv + ["--user-data-dir=" + profile] + urls, env)
        run.profile = profile
        return run


def stop(run):
    run.stop()
    if getattr(run, "profile", None):
        shutil.rmtree(run.profile, ignore_errors=True)


def tree_memory(root):
    """Pss and USS (private pages) of the process tree in MiB, and how many
    processes it has."""
    pss = uss = 0
    count = 0
    for pid in R.process_tree(root):
        try:
            with open("/proc/{}/smaps_rollup".format(pid)) as f:
                fields = dict(line.split()[:2] for line in f if line.endswith("kB\n"))
        except (OSError, ValueError):
            continue
        count += 1
        pss += int(fields.get("Pss:", 0))
        uss += int(fields.get("Private_Clean:", 0)) + int(fields.get("Private_Dirty:", 0))
    return pss / 1024.0, uss / 1024.0, count


def wait_beacons(store, run, run_id, count):
    deadline = time.monotonic() + TIMEOUT_SECONDS
    handed = 0
    while time.monotonic() < deadline:
        found = store.beacons_of(run_id)
        if len(found) >= count:
            return found
        later = getattr(run, "later", [])
        if later and len(found) > handed and handed < len(later):
            argv, env = later[handed]
            handed += 1
            subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=20, check=False)
        if run.proc.poll() is not None:
            break
        time.sleep(0.005)
    raise RuntimeError("{}: {} of {} beacons".format(run.proc.args[0],
                                                     len(store.beacons_of(run_id)), count))


class Context:
    def __init__(self, args):
        self.store = Store()
        text = page_text()
        self.server = Server(self.store, text)
        self.sites = [Server(self.store, text) for _ in SITES]
        self.browsers = Browsers(args.build, args.chroot_root)
        self.screenshots = args.screenshots
        self.speedometer = None
        self.round = 0
        if args.speedometer and os.path.isfile(os.path.join(args.speedometer, "index.html")):
            self.speedometer = Server(self.store, text, args.speedometer)

    def screenshot(self, name, case):
        """A picture of the whole screen in the first counted round, to show
        which tabs and windows the browser opened."""
        if not self.screenshots or self.round != 1:
            return
        os.makedirs(self.screenshots, exist_ok=True)
        subprocess.run(["import", "-window", "root",
                        os.path.join(self.screenshots, "{}-{}.png".format(name, case))],
                       check=False, timeout=30)


def one_page(ctx, name, run_id):
    run = ctx.browsers.start(name, [ctx.server.url(run_id, 1, follow=True)])
    try:
        found = wait_beacons(ctx.store, run, run_id, 2)
        first = (found[0][1] - run.t0) / 1e6
        second = (found[1][1] - found[0][1]) / 1e6
        time.sleep(SETTLE_SECONDS)
        pss, uss, count = tree_memory(run.proc.pid)
        return {"loaded": first, "second_nav": second, "pss1": pss, "uss1": uss,
                "procs1": count}
    finally:
        stop(run)


def ten_pages(ctx, name, run_id):
    run = ctx.browsers.start(name, [ctx.server.url(run_id, n) for n in range(1, PAGES + 1)])
    try:
        wait_beacons(ctx.store, run, run_id, PAGES)
        time.sleep(SETTLE_SECONDS)
        pss, uss, count = tree_memory(run.proc.pid)
        start_wall = time.monotonic()
        before = R.tree_cpu(run.proc.pid)
        time.sleep(IDLE_SECONDS)
        after = R.tree_cpu(run.proc.pid)
        wall = time.monotonic() - start_wall
        used = sum(after[p] - before.get(p, 0.0) for p in after)
        ctx.screenshot(name, "one-site")
        return {"pss10": pss, "uss10": uss, "procs10": count, "idle_cpu": 100.0 * used / wall}
    finally:
        stop(run)


def ten_sites(ctx, name, run_id):
    urls = [server.url(run_id, n, host=host)
            for n, (server, host) in enumerate(zip(ctx.sites, SITES), 1)]
    run = ctx.browsers.start(name, urls)
    try:
        wait_beacons(ctx.store, run, run_id, PAGES)
        time.sleep(SETTLE_SECONDS)
        pss, uss, count = tree_memory(run.proc.pid)
        ctx.screenshot(name, "ten-sites")
        return {"pss10s": pss, "uss10s": uss, "procs10s": count}
    finally:
        stop(run)


class WindowManager:
    """Openbox, maximising every main window, for as long as one case runs:
    every browser then gets the same window, the whole screen. Dialogs keep
    their size: Chromium's notice that it cannot load Debian's packaged
    extension, maximised, covered its page, which then ran no frames."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="tavrolin-peer-wm-")
        rc = os.path.join(self.folder, "rc.xml")
        with open(rc, "w") as f:
            f.write(OPENBOX_RC)
        self.proc = subprocess.Popen(["openbox", "--config-file", rc],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                 capture_output=True, text=True, check=False).stdout
            if "window id" in out:
                return
            time.sleep(0.05)
        self.stop()
        raise RuntimeError("openbox did not start")

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def speedometer(ctx, name, run_id):
    wm = WindowManager()
    try:
        run = ctx.browsers.start(name, [ctx.speedometer.speedometer_url(run_id)], fill=True)
        try:
            deadline = time.monotonic() + SPEEDOMETER_TIMEOUT_SECONDS
            while time.monotonic() < deadline:
                score = ctx.store.score_of(run_id)
                if score:
                    return {"speedometer": float(score["score"]),
                            "viewport_w": float(score["width"]),
                            "viewport_h": float(score["height"])}
                if run.proc.poll() is not None:
                    break
                time.sleep(0.5)
            raise RuntimeError("{}: no Speedometer score".format(name))
        finally:
            stop(run)
    finally:
        wm.stop()


WINDOWS = 100
BATCH = 10
COMMANDS = ["menu", "cascade", "tile_h", "tile_v", "close"]


def hundred_windows(ctx, sites, run_id):
    """Tavrolin with 100 document windows, opened one after the other, of
    one site or of 10 (window n on site n mod 10). After each batch of 10 the
    program waits until the memory is read; with all open, the frame's
    commands are timed, the last one closing the frame."""
    if sites:
        urls = [ctx.sites[n % PAGES].url(run_id, n, host=SITES[n % PAGES])
                for n in range(1, WINDOWS + 1)]
    else:
        urls = [ctx.server.url(run_id, n) for n in range(1, WINDOWS + 1)]
    go = tempfile.mktemp(prefix="tavrolin-peer-go-")
    settings = {"Version": "100", "Start Page": urls[0], "Max Form": "1", "Open Page": "1"}
    run = R.Run(ctx.browsers.program, {
        "TAVROLIN_BENCH_PAGES": " ".join(urls[1:]), "TAVROLIN_BENCH_BATCH": str(BATCH),
        "TAVROLIN_BENCH_GO": go, "TAVROLIN_BENCH_COMMANDS": " ".join(COMMANDS)}, settings)
    tag = "s" if sites else "1"
    values = {}
    try:
        for batch in range(1, WINDOWS // BATCH + 1):
            run.wait_for("batch", batch)
            time.sleep(SETTLE_SECONDS)
            pss, uss, _ = tree_memory(run.proc.pid)
            values["w{}_pss{}".format(tag, batch)] = pss
            values["w{}_uss{}".format(tag, batch)] = uss
            open("{}.{}".format(go, batch), "w").close()
        run.wait_for("all_loaded")
        time.sleep(SETTLE_SECONDS)
        open(go + ".commands", "w").close()
        run.wait_for("cmd_close")
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while run.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.002)
        ended = (time.monotonic_ns() - run.t0) / 1e6
        marks = run.marks()
        # Each window from its open to its page's load, per batch; the first
        # window's start is the program's own start.
        opens = [t for n, t in marks if n == "open_window"]
        completes = [t for n, t in marks if n == "complete"]
        costs = []
        for at in opens:
            later = [c for c in completes if c > at]
            if later:
                costs.append(later[0] - at)
        for batch in range(WINDOWS // BATCH):
            part = costs[max(0, batch * BATCH - 1):(batch + 1) * BATCH - 1]
            values["w{}_open{}".format(tag, batch + 1)] = statistics.median(part)
        for command in COMMANDS[:-1]:
            begun = run.first("cmd_" + command)
            values["w{}_{}".format(tag, command)] = run.first("done_" + command) - begun
            values["w{}_{}_call".format(tag, command)] = run.first("called_" + command) - begun
        close = run.first("cmd_close")
        closed = [t for n, t in marks if n == "closed"]
        if closed:
            values["w{}_closed".format(tag)] = closed[0] - close
        if run.proc.poll() is not None:
            values["w{}_exit".format(tag)] = ended - close
        return values
    finally:
        stop(run)
        for path in [go + ".commands"] + ["{}.{}".format(go, b) for b in range(1, 11)]:
            if os.path.exists(path):
                os.remove(path)


def measure(args):
    ctx = Context(args)
    cases = []
    if "memory" in args.cases or "windows" in args.cases:
        check_sites()
    if "memory" in args.cases:
        cases = [one_page, ten_pages, ten_sites]
    notes = []
    if "speedometer" in args.cases and not ctx.speedometer:
        notes.append("Speedometer 2.1 not found in {} (--speedometer DIR): its row is left "
                     "out".format(args.speedometer))
        print("peers: " + notes[-1], file=sys.stderr)
    browsers = ctx.browsers.names(peers=not args.no_peers)
    names = [n for n in browsers if not args.only or n in args.only]
    samples = {}
    counter = 0
    for round_no in range(args.runs + 1):
        ctx.round = round_no
        for name in names:
            values = {}
            for case in cases:
                counter += 1
                try:
                    values.update(case(ctx, name, "{}-{}".format(name, counter)))
                except RuntimeError as error:
                    # One browser that cannot do a case leaves the others' rows.
                    notes.append("{}, {}, round {}: {}".format(name, case.__name__, round_no,
                                                               error))
                    print("peers: " + notes[-1], file=sys.stderr)
            if "windows" in args.cases and name == "tavrolin":
                for sites in (False, True):
                    counter += 1
                    values.update(hundred_windows(ctx, sites, "{}-{}".format(name, counter)))
            # Speedometer repeats its own iterations: no warm-up round.
            if "speedometer" in args.cases and ctx.speedometer and round_no > 0:
                counter += 1
                values.update(speedometer(ctx, name, "{}-{}".format(name, counter)))
            print("round {} {}: {}".format(round_no, name, ", ".join(
                "{}={:.1f}".format(k, v) for k, v in values.items())), file=sys.stderr)
            if round_no == 0:
                continue
            for key, value in values.items():
                samples.setdefault(name, {}).setdefault(key, []).append(value)
    result = {"date": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
              "cpus": len(os.sched_getaffinity(0)), "load": os.getloadavg(),
              "runs": args.runs, "samples": samples, "notes": notes,
              "label": args.label, "other_requests": ctx.store.others}
    with open(args.output, "w") as f:
        json.dump(result, f, indent=1)


FIGURES = [
    ("loaded", "Start → first page loaded (onload beacon)", "ms", "{:.0f}"),
    ("second_nav", "Second navigation in the same window", "ms", "{:.0f}"),
    ("pss1", "Memory (Pss), 1 page", "MiB", "{:.0f}"),
    ("uss1", "Memory (USS), 1 page", "MiB", "{:.0f}"),
    ("pss10", "Memory (Pss), 10 pages of one site", "MiB", "{:.0f}"),
    ("uss10", "Memory (USS), 10 pages of one site", "MiB", "{:.0f}"),
    ("per_page", "Pss per extra page of one site", "MiB", "{:.1f}"),
    ("procs10", "Processes, 10 pages of one site", "", "{:.0f}"),
    ("pss10s", "Memory (Pss), 10 pages of 10 sites", "MiB", "{:.0f}"),
    ("uss10s", "Memory (USS), 10 pages of 10 sites", "MiB", "{:.0f}"),
    ("per_site", "Pss per extra site", "MiB", "{:.1f}"),
    ("uss_per_site", "USS per extra site", "MiB", "{:.1f}"),
    ("procs10s", "Processes, 10 pages of 10 sites", "", "{:.0f}"),
    ("idle_cpu", "Idle CPU with 10 pages, 10 s", "% of a core", "{:.2f}"),
    ("speedometer", "Speedometer 2.1 (higher is faster)", "runs/min", "{:.1f}"),
]


def medians(r):
    s = r["samples"]
    med = {n: {k: statistics.median(v) for k, v in s[n].items()} for n in s}
    for m in med.values():
        if "pss10" in m:
            m["per_page"] = (m["pss10"] - m["pss1"]) / (PAGES - 1)
        if "pss10s" in m:
            m["per_site"] = (m["pss10s"] - m["pss1"]) / (PAGES - 1)
            m["uss_per_site"] = (m["uss10s"] - m["uss1"]) / (PAGES - 1)
    return med


def table(args):
    r = json.load(open(args.file))
    s = r["samples"]
    names = list(s)
    med = medians(r)
    lines = ["{}; {} cores; load average at the end {:.1f} / {:.1f} / {:.1f}; medians of {} "
             "counted runs after a warm-up, interleaved, (min–max), × = ratio to Tavrolin."
             .format(r["date"], r["cpus"], *r["load"], r["runs"]), ""]
    lines.append("| Figure | " + " | ".join(names) + " |")
    lines.append("|---|" + "---|" * len(names))
    for key, title, unit, fmt in FIGURES:
        if not any(key in med[n] for n in names):
            continue
        cells = []
        for n in names:
            if key not in med[n]:
                cells.append("–")
                continue
            value = med[n][key]
            cell = fmt.format(value)
            if key in s[n]:
                cell += " ({}–{})".format(fmt.format(min(s[n][key])), fmt.format(max(s[n][key])))
            base = med.get("tavrolin", {}).get(key, 0)
            if n != "tavrolin" and base > 0:
                cell += " {:.2f}×".format(value / base)
            cells.append(cell)
        lines.append("| {}{} | {} |".format(title, " ({})".format(unit) if unit else "",
                                            " | ".join(cells)))
    if any("viewport_w" in med[n] for n in names):
        lines.append("| Speedometer's viewport (px) | {} |".format(" | ".join(
            "{:.0f}×{:.0f}".format(med[n]["viewport_w"], med[n]["viewport_h"])
            if "viewport_w" in med[n] else "–" for n in names)))
    lines += ["", "Goals (ratios from this run):", ""]
    t = med.get("tavrolin", {})

    def goal(text, held):
        lines.append("- {}: {}".format(text, "held" if held else "not held"))

    def have(n, *keys):
        return n in med and all(k in med[n] for k in keys) and all(k in t for k in keys)

    if have("bare", "loaded"):
        x = t["loaded"] / med["bare"]["loaded"]
        goal("start → loaded ≤ 1.05× the bare engine view ({:.2f}×)".format(x), x <= 1.05)
    for n in names:
        if n not in ("tavrolin", "bare") and have(n, "loaded"):
            x = t["loaded"] / med[n]["loaded"]
            goal("start → loaded ≤ 0.5× {} ({:.2f}×)".format(n, x), x <= 0.5)
    for n, limit in (("falkon", 0.6), ("chromium", 0.7)):
        if have(n, "pss10"):
            x = t["pss10"] / med[n]["pss10"]
            goal("10 pages of one site, Pss ≤ {}× {} ({:.2f}×; USS {:.2f}×)".format(
                limit, n, x, t["uss10"] / med[n]["uss10"]), x <= limit)
    for n, limit in (("falkon", 0.5), ("chromium", 0.6)):
        if have(n, "pss10s"):
            x = t["pss10s"] / med[n]["pss10s"]
            y = t["uss10s"] / med[n]["uss10s"]
            goal("10 pages of 10 sites, Pss ≤ {}× {} ({:.2f}×)".format(limit, n, x), x <= limit)
            goal("10 pages of 10 sites, USS ≤ {}× {} ({:.2f}×)".format(limit, n, y), y <= limit)
    if have("chromium", "per_page"):
        goal("per extra page of one site ≤ chromium's ({:.1f} vs {:.1f} MiB)".format(
            t["per_page"], med["chromium"]["per_page"]),
            t["per_page"] <= med["chromium"]["per_page"])
    if have("chromium", "per_site"):
        goal("per extra site ≤ chromium's, Pss ({:.1f} vs {:.1f} MiB)".format(
            t["per_site"], med["chromium"]["per_site"]),
            t["per_site"] <= med["chromium"]["per_site"])
        goal("per extra site ≤ chromium's, USS ({:.1f} vs {:.1f} MiB)".format(
            t["uss_per_site"], med["chromium"]["uss_per_site"]),
            t["uss_per_site"] <= med["chromium"]["uss_per_site"])
    if have("bare", "idle_cpu"):
        x = t["idle_cpu"] / med["bare"]["idle_cpu"]
        goal("idle with 10 pages ≤ 1.5× the bare view ({:.2f} vs {:.2f} % of a core, "
             "{:.2f}×)".format(t["idle_cpu"], med["bare"]["idle_cpu"], x), x <= 1.5)
    if have("bare", "speedometer"):
        x = t["speedometer"] / med["bare"]["speedometer"]
        goal("Speedometer, the program's share: Tavrolin ≥ 0.98× the bare view ({:.3f}×)"
             .format(x), x >= 0.98)
        for n in ("chromium", "epiphany", "falkon"):
            if n in med and "speedometer" in med[n]:
                lines.append("- Speedometer, the engine's share: the bare view is {:.2f}× {}"
                             .format(med["bare"]["speedometer"] / med[n]["speedometer"], n))
    for note in r.get("notes", []):
        lines.append("- " + note)
    windows_table(r, lines)
    others = r.get("other_requests", [])
    lines += ["", "Requests other than the pages, beacons and benchmark files: {}".format(
        ", ".join(sorted(set(others))) if others else "none")]
    print("\n".join(lines))


def windows_table(r, lines):
    """The hundred-window rows, when the run has them."""
    s = r["samples"].get("tavrolin", {})
    if "w1_pss1" not in s:
        return
    m = {k: statistics.median(v) for k, v in s.items()}

    def cell(key, fmt="{:.0f}"):
        if key not in s:
            return "–"
        return "{} ({}–{})".format(fmt.format(m[key]), fmt.format(min(s[key])),
                                   fmt.format(max(s[key])))

    lines += ["", "Tavrolin with 100 windows, opened one after the other (each after the "
              "last one's load), read after each batch of 10; medians of {} runs (min–max)."
              .format(r["runs"]), "",
              "| Windows | Open → loaded, one site (ms) | Open → loaded, 10 sites (ms) | "
              "Pss, one site (MiB) | USS, one site (MiB) | Pss, 10 sites (MiB) | "
              "USS, 10 sites (MiB) |", "|---|---|---|---|---|---|---|"]
    batches = WINDOWS // BATCH
    for b in range(1, batches + 1):
        lines.append("| {} | {} | {} | {} | {} | {} | {} |".format(
            b * BATCH, cell("w1_open{}".format(b)), cell("ws_open{}".format(b)),
            cell("w1_pss{}".format(b)), cell("w1_uss{}".format(b)),
            cell("ws_pss{}".format(b)), cell("ws_uss{}".format(b))))
    lines += ["", "| Figure | One site | 10 sites | Goal | Held |", "|---|---|---|---|---|"]

    def row(title, one, ten, goal, held):
        lines.append("| {} | {} | {} | {} | {} |".format(title, one, ten, goal, held))

    flat = {t: m["w{}_open{}".format(t, batches)] / m["w{}_open1".format(t)] for t in "1s"}
    row("Opening a window, batch of the 100th / batch of the 10th",
        "{:.2f}×".format(flat["1"]), "{:.2f}×".format(flat["s"]), "≤ 1.00× (flat)",
        "/".join("held" if flat[t] <= 1.0 else "not held" for t in "1s"))
    per = {t: (m["w{}_pss{}".format(t, batches)] - m["w{}_pss1".format(t)]) /
           (WINDOWS - BATCH) for t in "1s"}
    per_uss = {t: (m["w{}_uss{}".format(t, batches)] - m["w{}_uss1".format(t)]) /
               (WINDOWS - BATCH) for t in "1s"}
    row("Pss per extra window, windows 10 → 100 (MiB)", "{:.1f}".format(per["1"]),
        "{:.1f}".format(per["s"]), "≤ 17 MiB (one site)",
        "held" if per["1"] <= 17 else "not held")
    row("USS per extra window, windows 10 → 100 (MiB)", "{:.1f}".format(per_uss["1"]),
        "{:.1f}".format(per_uss["s"]), "(none)", "–")
    for command, title in (("menu", "Window list menu opened and painted"),
                           ("cascade", "Cascade, to the end of its repaint"),
                           ("tile_h", "Tile horizontally, to the end of its repaint"),
                           ("tile_v", "Tile vertically, to the end of its repaint")):
        one, ten = ("w{}_{}".format(t, command) for t in "1s")
        held = all(k in m and m[k] < 50 for k in (one, ten))
        row(title + " (ms)", cell(one, "{:.1f}"), cell(ten, "{:.1f}"), "< 50 ms",
            "held" if held else "not held")
        row("… of which the command's own call (ms)", cell(one + "_call", "{:.1f}"),
            cell(ten + "_call", "{:.1f}"), "(none)", "–")
    for key, title in (("closed", "Frame closed: close → every window gone (ms)"),
                       ("exit", "Frame closed: close → process ended (ms)")):
        one, ten = ("w{}_{}".format(t, key) for t in "1s")
        held = all(k in m and m[k] <= 1000 for k in (one, ten))
        row(title, cell(one), cell(ten), "≤ 1000 ms", "held" if held else "not held")


def engines(args):
    """One table of Speedometer on every engine: the files of runs with
    --cases speedometer, one per platform (their --label)."""
    lines = ["| Engine | Tavrolin (runs/min) | bare view (runs/min) | Tavrolin / bare | "
             "Goal ≥ 0.98× | Runs, load average at the end |", "|---|---|---|---|---|---|"]
    for path in args.files:
        r = json.load(open(path))
        s = r["samples"]
        cells = []
        for n in ("tavrolin", "bare"):
            v = s.get(n, {}).get("speedometer", [])
            cells.append("{:.1f} ({:.1f}–{:.1f})".format(statistics.median(v), min(v), max(v))
                         if v else "–")
        t = s.get("tavrolin", {}).get("speedometer")
        b = s.get("bare", {}).get("speedometer")
        ratio = statistics.median(t) / statistics.median(b) if t and b else None
        lines.append("| {} | {} | {} | {} | {} | {}, {:.1f} / {:.1f} / {:.1f} |".format(
            r.get("label") or path, cells[0], cells[1],
            "{:.3f}×".format(ratio) if ratio else "–",
            ("held" if ratio >= 0.98 else "not held") if ratio else "–", r["runs"], *r["load"]))
    print("\n".join(lines))


def hosts(_args):
    print("127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback")
    print("127.0.0.1 " + " ".join(SITES))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    sub = parser.add_subparsers(dest="command", required=True)
    m = sub.add_parser("measure")
    m.add_argument("--build", required=True)
    m.add_argument("--runs", type=int, default=3)
    m.add_argument("--output", required=True)
    m.add_argument("--label", default="", help="names the engine in the engines table")
    m.add_argument("--cases", nargs="+", default=["memory", "windows", "speedometer"],
                   choices=["memory", "windows", "speedometer"])
    m.add_argument("--speedometer", help="the folder of Speedometer 2.1")
    m.add_argument("--screenshots", help="folder for a picture of each browser's pages")
    m.add_argument("--no-peers", action="store_true", help="Tavrolin and the bare view only")
    m.add_argument("--chroot-root", help="run Tavrolin and the bare view in this chroot")
    m.add_argument("--only", nargs="*", help="only these browsers (for trying things out)")
    t = sub.add_parser("table")
    t.add_argument("file")
    e = sub.add_parser("engines")
    e.add_argument("files", nargs="+")
    sub.add_parser("hosts")
    args = parser.parse_args()
    {"measure": measure, "table": table, "engines": engines, "hosts": hosts}[args.command](args)


if __name__ == "__main__":
    main()
