#!/usr/bin/env python3
"""Times the program's benchmark build against the bare baselines.

measure: runs every case in interleaved rounds (round 0 is a warm-up and is
not counted), each run in a fresh HOME, and writes the medians as JSON.
table: prints one Markdown table from one or more such JSON files (one
column per file, e.g. all cores and pinned to two).

Only the standard library: it runs wherever the program builds.
"""

import argparse
import datetime
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PAGE_COUNT = 20
IDLE_WINDOWS = 10
IDLE_SECONDS = 10.0
SETTLE_SECONDS = 1.5
TIMEOUT_SECONDS = 90.0
# The splash's designed wait.
SPLASH_MS = 3000
# Marks of the start-up trace besides the trace_ ones, in the order they come.
TRACE_MARKS = ("start", "splash_painted", "splash_timer", "frame_shown", "painted")

PAGE = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>Page {n:02d}</title>
<style>
body {{ font-family: sans-serif; margin: 16px; background: #fdfdf6; }}
h1 {{ color: #235; font-size: 20px; }}
.box {{ display: inline-block; width: 60px; height: 40px; margin: 4px; }}
</style></head>
<body><h1>Page {n:02d}: 速度の比較</h1>
<p>{text}</p>
<div>{boxes}</div>
<ul>{items}</ul>
</body></html>
"""


def write_pages(folder):
    text = ("A local page of ordinary text, some Japanese (日本語の文章です), "
            "a few coloured boxes and a list. ") * 6
    urls = []
    for n in range(PAGE_COUNT):
        boxes = "".join(
            '<span class="box" style="background: hsl({}, 60%, 55%)"></span>'.format(
                (n * 37 + i * 29) % 360) for i in range(8))
        items = "".join("<li>Entry {} of page {}</li>".format(i, n) for i in range(12))
        path = os.path.join(folder, "page{:02d}.html".format(n))
        with open(path, "w", encoding="utf-8") as f:
            f.write(PAGE.format(n=n, text=text, boxes=boxes, items=items))
        urls.append("file://" + path)
    return urls


# --- processes -------------------------------------------------------------

def children_map():
    kids = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/{}/stat".format(name)) as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold blanks; the fields after it do not.
        ppid = int(stat.rsplit(")", 1)[1].split()[1])
        kids.setdefault(ppid, []).append(int(name))
    return kids


def process_tree(root):
    kids = children_map()
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(kids.get(pid, []))
    return tree


def pss_kib(pid):
    try:
        with open("/proc/{}/smaps_rollup".format(pid)) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def tree_pss_mib(root):
    return sum(pss_kib(pid) for pid in process_tree(root)) / 1024.0


def cpu_seconds(pid):
    try:
        with open("/proc/{}/schedstat".format(pid)) as f:
            return int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        pass
    try:
        with open("/proc/{}/stat".format(pid)) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, ValueError, IndexError):
        return 0.0


def tree_cpu(root):
    return {pid: cpu_seconds(pid) for pid in process_tree(root)}


class ProcessEnded(RuntimeError):
    """The process ended before the mark waited for."""

    def __init__(self, code, text):
        super().__init__(text)
        self.code = code


class Run:
    """One process with a fresh HOME and its marks file."""

    def __init__(self, argv, env_extra, settings=None):
        self.home = tempfile.mkdtemp(prefix="tavrolin-bench-")
        self.marks_path = os.path.join(self.home, "marks")
        env = dict(os.environ)
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            env.pop(key, None)
        env.update(HOME=self.home, TAVROLIN_BENCH_MARKS=self.marks_path)
        env.update(env_extra)
        if settings is not None:
            folder = os.path.join(self.home, ".config", "TAVROLIN")
            os.makedirs(folder)
            with open(os.path.join(folder, "TAVROLIN.ini"), "w", encoding="utf-8") as f:
                f.write("[Config]\n")
                for key, value in settings.items():
                    f.write("{}={}\n".format(key, value))
        self.t0 = time.monotonic_ns()
        self.proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)

    def marks(self):
        result = []
        try:
            with open(self.marks_path) as f:
                for line in f:
                    parts = line.split()
                    if len(parts) == 2:
                        result.append((parts[0], (int(parts[1]) - self.t0) / 1e6))
        except OSError:
            pass
        return result

    def wait_for(self, name, count=1):
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            found = [t for n, t in self.marks() if n == name]
            if len(found) >= count:
                return found[count - 1]
            if self.proc.poll() is not None:
                found = [t for n, t in self.marks() if n == name]
                if len(found) >= count:
                    return found[count - 1]
                raise ProcessEnded(self.proc.returncode, "{} ended before mark {}: {}".format(
                    self.proc.args[0], name, self.marks()))
            time.sleep(0.005)
        raise RuntimeError("no mark {} from {}".format(name, self.proc.args[0]))

    def first(self, name):
        return next(t for n, t in self.marks() if n == name)

    def nth(self, name, count):
        return [t for n, t in self.marks() if n == name][count - 1]

    def stop(self):
        pids = process_tree(self.proc.pid) if self.proc.poll() is None else []
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def tagged_processes(tag):
    """Processes that inherited TAVROLIN_BENCH_RUN=tag, but for this one and
    its ancestors."""
    needle = "TAVROLIN_BENCH_RUN={}".format(tag).encode()
    mine, pid = set(), os.getpid()
    while pid > 1:
        mine.add(pid)
        try:
            with open("/proc/{}/stat".format(pid)) as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            break
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) in mine:
            continue
        try:
            with open("/proc/{}/environ".format(name), "rb") as f:
                if needle not in f.read().split(b"\0"):
                    continue
            with open("/proc/{}/cmdline".format(name), "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        found.append((int(name), command))
    return found


def leftovers(args):
    # Processes that were ending as the run finished get a moment.
    deadline = time.monotonic() + 3.0
    found = tagged_processes(args.tag)
    while found and time.monotonic() < deadline:
        time.sleep(0.1)
        found = tagged_processes(args.tag)
    if not found:
        print("bench: no process left behind (none of this run's processes is running)",
              file=sys.stderr)
        return 0
    print("bench: {} processes left behind, ended now:".format(len(found)), file=sys.stderr)
    for pid, command in found:
        print("  {} {}".format(pid, command[:160]), file=sys.stderr)
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    return 1


# --- cases -----------------------------------------------------------------

class Bench:
    def __init__(self, build, pages):
        self.bin = os.path.join(build, "src", "tavrolin")
        self.baseline = os.path.join(build, "bench", "tavrolin_baseline")
        self.plain = os.path.join(build, "bench", "tavrolin_plainwindow")
        self.pages = pages

    def settings(self, open_page):
        return {"Version": "100", "Start Page": self.pages[0], "Max Form": "1",
                "Open Page": "1" if open_page else "0"}

    def program(self, open_page=True, extra_pages=(), splash_ms=0, env=None):
        extra = {"TAVROLIN_BENCH_SPLASH_MS": str(splash_ms),
                 "TAVROLIN_BENCH_PAGES": " ".join(extra_pages)}
        extra.update(env or {})
        return Run([self.bin], extra, self.settings(open_page))

    def plain_painted(self):
        run = Run([self.plain], {})
        try:
            return {"painted": run.wait_for("painted")}
        finally:
            run.stop()

    def program_painted(self, open_page):
        run = self.program(open_page=open_page)
        try:
            result = {"painted": run.wait_for("painted")}
            profile = [t for n, t in run.marks() if n == "profile"]
            result["engine_before_paint"] = 1.0 if profile and profile[0] < result[
                "painted"] else 0.0
            # Each step of the start until the frame's first paint.
            for name, t in run.marks():
                if (name.startswith("trace_") or name in TRACE_MARKS) and \
                        "trace " + name not in result and t <= result["painted"]:
                    result["trace " + name] = t
            return result
        finally:
            run.stop()

    def program_first_load(self, env=None, screenshot=None):
        extra = dict(env or {})
        if screenshot:
            extra["TAVROLIN_BENCH_SCREENSHOT"] = screenshot
        run = self.program(env=extra)
        try:
            complete = run.wait_for("complete")
            run.wait_for("all_loaded")
            time.sleep(SETTLE_SECONDS)
            result = {"complete": complete, "pss": tree_pss_mib(run.proc.pid),
                      "painted": run.first("painted")}
            if screenshot:
                run.wait_for("screenshot")
            return result
        finally:
            run.stop()

    def baseline_load(self, pages):
        run = Run([self.baseline, "--stay"] + list(pages), {})
        try:
            run.wait_for("all_loaded")
            time.sleep(SETTLE_SECONDS)
            result = {"pss": tree_pss_mib(run.proc.pid),
                      "complete": run.first("complete"),
                      "first_load": run.first("complete") - run.first("navigate"),
                      "painted": run.first("painted")}
            if len(pages) > 1:
                result["second_nav"] = run.nth("complete", 2) - run.nth("navigate", 2)
            return result
        finally:
            run.stop()

    def program_windows(self, count):
        run = self.program(extra_pages=self.pages[1:count])
        try:
            run.wait_for("all_loaded")
            time.sleep(SETTLE_SECONDS)
            return {"pss": tree_pss_mib(run.proc.pid),
                    "second_nav": run.nth("complete", 2) - run.nth("navigate", 2)}
        finally:
            run.stop()

    def program_warm(self, warmup):
        # The engine's warm-up alone: no page loads behind the splash.
        env = {"TAVROLIN_BENCH_NO_AHEAD": "1"}
        if not warmup:
            env["TAVROLIN_BENCH_NO_WARMUP"] = "1"
        run = self.program(splash_ms=3000, env=env)
        try:
            complete = run.wait_for("complete")
            run.wait_for("painted")
            return {"warm": complete - run.first("splash_timer"),
                    "warm_painted": run.first("painted") - run.first("splash_timer")}
        finally:
            run.stop()

    def program_ahead(self, ahead=True):
        """The start page loads behind the designed 3 s splash; from the
        frame's showing to its page painted in the frame."""
        env = {} if ahead else {"TAVROLIN_BENCH_NO_AHEAD": "1"}
        run = self.program(splash_ms=SPLASH_MS, env=env)
        try:
            painted = run.wait_for("page_painted")
            shown = run.first("frame_shown")
            complete = run.first("complete")
            return {"shown_to_painted": painted - shown,
                    "loaded_behind": 1.0 if complete < shown else 0.0}
        finally:
            run.stop()

    def program_url(self):
        """`tavrolin URL` with the designed splash, Open Page 0: from the
        process start to the page painted in its window."""
        extra = {"TAVROLIN_BENCH_SPLASH_MS": str(SPLASH_MS), "TAVROLIN_BENCH_PAGES": ""}
        run = Run([self.bin, self.pages[1]], extra, self.settings(False))
        try:
            return {"start_to_painted": run.wait_for("page_painted")}
        finally:
            run.stop()

    def program_idle(self, minimise=False):
        env = {"TAVROLIN_BENCH_MINIMISE": "1"} if minimise else {}
        run = self.program(extra_pages=self.pages[1:IDLE_WINDOWS], env=env)
        try:
            run.wait_for("all_loaded")
            time.sleep(SETTLE_SECONDS)
            start_wall = time.monotonic()
            start_ms = (time.monotonic_ns() - run.t0) / 1e6
            before = tree_cpu(run.proc.pid)
            time.sleep(IDLE_SECONDS)
            after = tree_cpu(run.proc.pid)
            wall = time.monotonic() - start_wall
            used = sum(after[p] - before.get(p, 0.0) for p in after)
            ticks = [t for n, t in run.marks() if n == "tick" and t >= start_ms]
            return {"idle_cpu": 100.0 * used / wall, "idle_ticks": float(len(ticks)),
                    "pss": tree_pss_mib(run.proc.pid)}
        finally:
            run.stop()


def cases(bench, pages):
    return [
        ("plain", bench.plain_painted),
        ("program_open0", lambda: bench.program_painted(False)),
        ("program_open1", lambda: bench.program_painted(True)),
        ("program", bench.program_first_load),
        ("bare", lambda: bench.baseline_load(pages[:1])),
        ("program_gl", lambda: bench.program_first_load({"TAVROLIN_BENCH_KEEP_GL": "1"})),
        ("ahead", bench.program_ahead),
        ("ahead_off", lambda: bench.program_ahead(False)),
        ("url", bench.program_url),
        ("warm", lambda: bench.program_warm(True)),
        ("warm_off", lambda: bench.program_warm(False)),
        ("program20", lambda: bench.program_windows(PAGE_COUNT)),
        ("bare20", lambda: bench.baseline_load(pages)),
        ("idle", bench.program_idle),
        ("idle_min", lambda: bench.program_idle(minimise=True)),
    ]


def address_list(build):
    exe = os.path.join(build, "bench", "tavrolin_bench_addresslist")
    out = subprocess.run([exe, "--benchmark_format=json", "--benchmark_repetitions=10",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="xcb")).stdout
    result = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("aggregate_name") in ("median", "max"):
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[entry["time_unit"]]
            key = "{} {}".format(entry["run_name"], entry["aggregate_name"])
            result[key] = entry["real_time"] * scale
    return result


def content_filter(build):
    """The content filter over the system's lists and a corpus made from them."""
    lists = ["/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/" + name
             for name in ("easylist.txt", "easyprivacy.txt")]
    folder = tempfile.mkdtemp(prefix="tavrolin-corpus-")
    try:
        corpus = os.path.join(folder, "corpus.tsv")
        subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "adblock_corpus.py"),
                        corpus] + lists, check=True)
        exe = os.path.join(build, "bench", "tavrolin_bench_contentfilter")
        return json.loads(subprocess.run([exe, corpus], check=True, capture_output=True,
                                         text=True).stdout)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def measure(args):
    folder = tempfile.mkdtemp(prefix="tavrolin-pages-")
    pages = write_pages(folder)
    bench = Bench(args.build, pages)
    samples = {}
    crashes = []
    for round_no in range(args.runs + 1):
        for name, case in cases(bench, pages):
            if args.only and name not in args.only:
                continue
            # A start the program did not survive is run once more and
            # counted; a second loss ends the run.
            try:
                values = case()
            except ProcessEnded as lost:
                crashes.append("{} (round {}): {}".format(name, round_no, lost.code))
                print("round {} {}: the program ended ({}); once more".format(
                    round_no, name, lost.code), file=sys.stderr)
                values = case()
            print("round {} {}: {}".format(round_no, name, ", ".join(
                "{}={:.1f}".format(k, v) for k, v in values.items())), file=sys.stderr)
            if round_no == 0:
                continue
            for key, value in values.items():
                samples.setdefault(name, {}).setdefault(key, []).append(value)
    medians = {name: {key: statistics.median(v) for key, v in values.items()}
               for name, values in samples.items()}
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
        for name, env in (("software", {}), ("gl", {"TAVROLIN_BENCH_KEEP_GL": "1"})):
            bench.program_first_load(env, os.path.join(args.screenshots, name + ".png"))
    shutil.rmtree(folder, ignore_errors=True)
    result = {
        "label": args.label,
        "date": datetime.date.today().isoformat(),
        "cpus": len(os.sched_getaffinity(0)),
        "runs": args.runs,
        "lost_starts": crashes,
        "medians": medians,
        "address_list": {} if args.only else address_list(args.build),
        "content_filter": {} if args.only else content_filter(args.build),
    }
    with open(args.output, "w") as f:
        json.dump(result, f, indent=1)


# --- table -----------------------------------------------------------------

def figures(r):
    m = r["medians"]
    rows = []

    def add(name, value, fmt, goal, holds):
        rows.append((name, fmt.format(value), goal,
                     "-" if goal == "(none)" else "yes" if holds else "no"))

    def have(*names):
        return all(n in m for n in names)

    if have("plain", "program_open0", "program_open1"):
        d0 = m["program_open0"]["painted"] - m["plain"]["painted"]
        d1 = m["program_open1"]["painted"] - m["plain"]["painted"]
        add("Start to frame painted, Open Page 0, minus plain window", d0, "{:+.0f} ms",
            "<= +40 ms", d0 <= 40)
        add("Start to frame painted, Open Page 1, minus plain window", d1, "{:+.0f} ms",
            "<= +40 ms", d1 <= 40)
    if have("program", "bare"):
        x = m["program"]["complete"] / m["bare"]["complete"]
        add("Start to first page loaded, program / bare", x, "{:.2f} x", "<= 1.05 x", x <= 1.05)
    if have("ahead"):
        v = m["ahead"]["shown_to_painted"]
        add("Frame shown to first page painted, page loaded behind the 3 s splash", v,
            "{:.0f} ms", "<= 50 ms", v <= 50)
    if have("ahead_off"):
        add("The same, nothing loaded behind the splash", m["ahead_off"]["shown_to_painted"],
            "{:.0f} ms", "(none)", True)
    if have("url"):
        v = m["url"]["start_to_painted"]
        add("`tavrolin URL` start to page painted (local page, 3 s splash included)", v,
            "{:.0f} ms", "<= 3100 ms", v <= 3100)
    if have("warm", "bare"):
        x = m["warm"]["warm"] / m["bare"]["complete"]
        add("Splash timer to start page loaded / bare's start to first page loaded", x,
            "{:.2f} x", "<= 0.50 x", x <= 0.50)
        x = m["warm"]["warm"] / m["bare"]["first_load"]
        add("The same / bare's load call to load finished (engine already up)", x,
            "{:.2f} x", "(none)", True)
    if have("warm", "warm_off"):
        x = m["warm"]["warm"] / m["warm_off"]["warm"]
        add("Splash timer to start page loaded, warmed / not warmed", x, "{:.2f} x",
            "< 1.00 x", x < 1.0)
        x = m["warm"]["warm_painted"] / m["warm_off"]["warm_painted"]
        add("Splash timer to frame painted, warmed / not warmed", x, "{:.2f} x", "< 1.00 x",
            x < 1.0)
    if have("program", "program_gl"):
        x = m["program"]["complete"] / m["program_gl"]["complete"]
        add("Rendering path: start to loaded, chosen / GL", x, "{:.2f} x", "< 1.00 x", x < 1.0)
        x = m["program"]["pss"] / m["program_gl"]["pss"]
        add("Rendering path: memory, chosen / GL", x, "{:.2f} x", "< 1.00 x", x < 1.0)
    if have("program", "bare"):
        d = m["program"]["pss"] - m["bare"]["pss"]
        add("Memory, 1 window, program minus bare", d, "{:+.1f} MiB", "<= +15 MiB", d <= 15)
    if have("program", "bare", "program20", "bare20"):
        per_prog = (m["program20"]["pss"] - m["program"]["pss"]) / (PAGE_COUNT - 1)
        per_bare = (m["bare20"]["pss"] - m["bare"]["pss"]) / (PAGE_COUNT - 1)
        d = per_prog - per_bare
        add("Memory per extra window, program minus bare's extra view", d, "{:+.2f} MiB",
            "<= +1 MiB", d <= 1)
        x = m["program20"]["second_nav"] / m["bare20"]["second_nav"]
        add("Navigate to NavigateComplete in a second window / bare", x, "{:.2f} x",
            "<= 1.05 x", x <= 1.05)
    for name, ms in sorted(r.get("address_list", {}).items()):
        case, statistic = name.split("/")[0].replace("BM_", ""), name.split()[-1]
        add("Address list, 32,767 entries: {}, {} of 10".format(case, statistic), ms,
            "{:.3f} ms", "< 1 ms", ms < 1.0)
    f = r.get("content_filter", {})
    if f:
        add("Ad and tracker lists: loading both, CPU (off the UI thread)", f["load_cpu_ms"],
            "{:.0f} ms", "<= 300 ms", f["load_cpu_ms"] <= 300)
        add("Ad and tracker lists: heap the filter keeps", f["heap_mib"], "{:.1f} MiB",
            "<= 40 MiB", f["heap_mib"] <= 40)
        add("One request decided, median of {:,} requests x {} rounds".format(
            f["requests"], f["rounds"]), f["decide_median_us"], "{:.2f} us", "<= 5 us",
            f["decide_median_us"] <= 5)
        add("One request decided, 99th percentile", f["decide_p99_us"], "{:.2f} us", "<= 50 us",
            f["decide_p99_us"] <= 50)
    if have("idle"):
        add("Idle CPU, 10 windows, 10 s (% of one core)", m["idle"]["idle_cpu"], "{:.2f} %",
            "< 1 %", m["idle"]["idle_cpu"] < 1.0)
        add("Busy-timer ticks while idle", m["idle"]["idle_ticks"], "{:.0f}", "0",
            m["idle"]["idle_ticks"] == 0)
    if have("idle_min"):
        add("Idle CPU, 10 windows, 9 minimised, 10 s (% of one core)",
            m["idle_min"]["idle_cpu"], "{:.2f} %", "< 0.2 %", m["idle_min"]["idle_cpu"] < 0.2)
        add("Busy-timer ticks while idle, 9 minimised", m["idle_min"]["idle_ticks"], "{:.0f}",
            "0", m["idle_min"]["idle_ticks"] == 0)
    return rows


def raw_rows(r):
    m = r["medians"]
    rows = []
    for name in sorted(m):
        for key in sorted(m[name]):
            unit = "MiB" if key == "pss" else "%" if key == "idle_cpu" else "" \
                if key in ("idle_ticks", "engine_before_paint") else "ms"
            rows.append(("{} {}".format(name, key), "{:.1f} {}".format(m[name][key], unit)))
    return rows


def table(files):
    results = [json.load(open(f)) for f in files]
    head = ["Figure"]
    for r in results:
        head += ["{} ({} cores)".format(r["label"], r["cpus"]), "holds"]
    head.append("Goal")
    lines = ["Date {}; medians of {} counted runs after a warm-up, interleaved; "
             "fresh HOME per run; Xvfb.".format(results[0]["date"], results[0]["runs"]), ""]
    for r in results:
        for lost in r.get("lost_starts", []):
            lines.insert(1, "Run again after the program ended (exit code): {} ({}).".format(
                lost, r["label"]))
    lines.append("| " + " | ".join(head) + " |")
    lines.append("|" + "---|" * len(head))
    per = [figures(r) for r in results]
    for i, row in enumerate(per[0]):
        cells = [row[0]]
        for rows in per:
            cells += [rows[i][1], rows[i][3]] if i < len(rows) else ["", ""]
        cells.append(row[2])
        lines.append("| " + " | ".join(cells) + " |")
    lines += ["", "Medians behind the figures (from process start unless named):", ""]
    lines.append("| Case | " + " | ".join(r["label"] for r in results) + " |")
    lines.append("|---|" + "---|" * len(results))
    raws = [dict(raw_rows(r)) for r in results]
    for key in [k for k, _ in raw_rows(results[0]) if " trace " not in " " + k]:
        lines.append("| {} | {} |".format(key, " | ".join(raw.get(key, "") for raw in raws)))
    lines += trace_lines(results)
    print("\n".join(lines))


def trace_lines(results):
    """The start until the frame's first paint, step by step (Open Page 1,
    no splash wait): each mark's median time and the step before it."""
    traces = [r["medians"].get("program_open1", {}) for r in results]
    marks = sorted((t, k[len("trace "):]) for k, t in traces[0].items()
                   if k.startswith("trace "))
    if not marks:
        return []
    lines = ["", "Start-up trace, Open Page 1, no splash wait (medians from process start; "
             "step = time since the mark before):", ""]
    lines.append("| Mark | " + " | ".join("{} at / step".format(r["label"]) for r in results)
                 + " |")
    lines.append("|---|" + "---|" * len(results))
    previous = [0.0] * len(results)
    for _, name in marks:
        cells = []
        for i, trace in enumerate(traces):
            t = trace.get("trace " + name)
            if t is None:
                cells.append("")
                continue
            cells.append("{:.1f} / {:.1f} ms".format(t, t - previous[i]))
            previous[i] = t
        lines.append("| {} | {} |".format(name, " | ".join(cells)))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    sub = parser.add_subparsers(dest="command", required=True)
    m = sub.add_parser("measure")
    m.add_argument("--build", required=True)
    m.add_argument("--runs", type=int, default=5)
    m.add_argument("--label", default="all cores")
    m.add_argument("--output", required=True)
    m.add_argument("--screenshots")
    m.add_argument("--only", nargs="*", help="run only these cases (for trying things out)")
    t = sub.add_parser("table")
    t.add_argument("files", nargs="+")
    left = sub.add_parser("leftovers", help="check that no process of a run is left")
    left.add_argument("--tag", required=True, help="the run's TAVROLIN_BENCH_RUN value")
    args = parser.parse_args()
    if args.command == "measure":
        measure(args)
    elif args.command == "table":
        table(args.files)
    else:
        sys.exit(leftovers(args))


if __name__ == "__main__":
    main()
