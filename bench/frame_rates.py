#!/usr/bin/env python3
"""The frame-rate benchmark behind scripts/bench, a thin layer over the
program's own -bench.

    frame_rates.py --program build-release/tarnwick [options]

Every case is one run of `tarnwick -bench N -seed S -keys K -w W -h H` on a
private Xvfb (the end-to-end harness's), so each does the same work every
time, and once more with no display (-offscreen; --no-offscreen skips it);
glxgears runs beside it at the same size, thread count and CPUs. Then
the time to the first frame (bench/first_frame.py) and a perf profile of a
benchmark run, the soak on zink (bench/zink_soak.py) and, with --peers,
interleaved rounds beside glxgears (bench/peer_rounds.py). Prints every
figure, the targets and whether each is met; writes bench/RESULTS.md only
with --write-results.
"""

import argparse
import datetime
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
import harness  # noqa: E402
import peer_rounds  # noqa: E402
import zink_soak  # noqa: E402

BENCH_LINE = re.compile(
    r"^bench: (?P<frames>\d+) frames (?P<size>\d+x\d+) in (?P<seconds>[\d.]+) s: "
    r"(?P<fps>[\d.]+) FPS; frame ms min (?P<min>[\d.]+) median (?P<median>[\d.]+) "
    r"p95 (?P<p95>[\d.]+) max (?P<max>[\d.]+); CPU (?P<cpu>[\d.]+) s$", re.M)
GEARS_LINE = re.compile(r"frames in [\d.]+ seconds = *([\d.]+) FPS")
WINDOW_NAME = "Toggle Help Information"

# label, width, height, keys, on the pinned CPUs
CASES = [
    ("Default scene", 480, 480, "", False),
    ("Four lights, every effect, spot lights", 1024, 768, "4", False),
    ("The same on the pinned CPUs", 1024, 768, "4", True),
    ("View from light 0", 1024, 768, "4e", False),
    ("Shadows off", 1024, 768, "4S", False),
    ("Index-map view shown", 1024, 768, "4m", False),
    # The shader passes (key J) beside the fixed-function cases above.
    ("Default scene, shader passes", 480, 480, "j", False),
    ("Four lights, shader passes", 1024, 768, "4j", False),
    ("The same on the pinned CPUs, shader passes", 1024, 768, "4j", True),
    ("Default scene on the pinned CPUs", 480, 480, "", True),
    ("Default scene on the pinned CPUs, shader passes", 480, 480, "j", True),
    # Both shadow techniques in the same run (key k: depth maps).
    ("Four lights, index shadow maps", 480, 480, "4", False),
    ("Four lights, depth shadow maps", 480, 480, "4k", False),
    ("Four lights, index shadow maps", 1024, 768, "4", False),
    ("Four lights, depth shadow maps", 1024, 768, "4k", False),
]
PINNED_CASE = "The same on the pinned CPUs"
PINNED_SHADER_CASE = "The same on the pinned CPUs, shader passes"
PINNED_SMALL_SHADER_CASE = "Default scene on the pinned CPUs, shader passes"
PROFILE_DELAY_MS = 1000
TARGET_FPS = 60.0
TARGET_OWN_SHARE = 2.0
TARGET_FIRST_FRAME_MS = 300.0
# With Mesa's shader cache off, as on a first run or in CI.
TARGET_COLD_FIRST_FRAME_MS = 400.0
COLD_CASES = [("fixed-function passes", []), ("shader passes", ["-glsl"])]
TARGET_SHADER_SPEED_UP = 3.0
TARGET_SHADER_GEARS_RATIO = 0.15


def default_cpus():
    """The first two CPUs this process may run on, as a taskset list."""
    allowed = sorted(os.sched_getaffinity(0))
    return ",".join(str(cpu) for cpu in allowed[:2])


def cpu_count(cpus):
    """How many CPUs a taskset list such as "0,1" or "4-7" names."""
    count = 0
    for part in filter(None, cpus.split(",")):
        low, _, high = part.partition("-")
        count += int(high or low) - int(low) + 1
    return count


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program",
                        help="the built tarnwick (scripts/bench passes its Release build)")
    parser.add_argument("--data", help="the images' folder (default: data beside the program)")
    parser.add_argument("--frames", type=int, default=300, help="frames per run (300)")
    parser.add_argument("--seed", type=int, default=7, help="scene seed of every run (7)")
    parser.add_argument("--threads", type=int, default=len(os.sched_getaffinity(0)),
                        help="LP_NUM_THREADS of the unpinned cases (the CPUs allowed)")
    parser.add_argument("--cpus", default=os.environ.get("BENCH_CPUS") or default_cpus(),
                        help="taskset CPU list of the pinned case, LP_NUM_THREADS its count "
                             "(BENCH_CPUS; default the first two allowed)")
    parser.add_argument("--gears-reports", type=int, default=3,
                        help="5-second glxgears reports per case, 0 for none (3)")
    parser.add_argument("--starts", type=int, default=5, help="start-up probes (5)")
    parser.add_argument("--no-profile", action="store_true", help="skip the perf profile")
    parser.add_argument("--no-offscreen", action="store_true",
                        help="skip the off-screen run beside each case's window run")
    parser.add_argument("--no-soak", action="store_true", help="skip the soak on zink")
    parser.add_argument("--peers", action="store_true",
                        help="also interleaved rounds beside glxgears on the pinned CPUs")
    parser.add_argument("--peers-only", action="store_true",
                        help="only those rounds (printed, RESULTS.md untouched)")
    parser.add_argument("--rounds", type=int, default=peer_rounds.ROUNDS,
                        help="rounds of --peers (%d)" % peer_rounds.ROUNDS)
    parser.add_argument("--soak-only", action="store_true",
                        help="only the soak on zink: %d-frame runs whose frame time and "
                             "memory must hold" % zink_soak.FRAMES)
    parser.add_argument("--write-results", action="store_true",
                        help="also write bench/RESULTS.md")
    parser.add_argument("--note", default=os.environ.get("BENCH_NOTE", ""),
                        help="a paragraph for RESULTS.md (the machine's state)")
    options = parser.parse_args()
    if not options.program:
        parser.error("--program is needed (scripts/bench passes it)")
    options.data = options.data or os.path.join(os.path.dirname(options.program), "data")
    return options


def pinned(command, cpus):
    return ["taskset", "-c", cpus] + command if cpus else command


def run_program(options, display, width, height, keys, threads, cpus, extra=()):
    """One benchmark run; the figures of its bench line (strings)."""
    args = ["-bench", str(options.frames), "-seed", str(options.seed), "-w", str(width),
            "-h", str(height)] + (["-keys", keys] if keys else []) + list(extra)
    command = pinned([options.program] + args, cpus)
    env = {"LP_NUM_THREADS": str(threads), "vblank_mode": "0"}
    code, out, err = harness.run_to_exit(command[1:], display=display, env=env,
                                         timeout=600, exe=command[0])
    match = BENCH_LINE.search(out)
    if code != 0 or not match:
        raise SystemExit("%s ended with %s and no bench line:\n%s%s"
                         % (" ".join(command), code, out, err))
    return match.groupdict()


def run_gears(options, display, width, height, threads, cpus):
    """glxgears' median FPS of its reports after the first, or None."""
    if options.gears_reports <= 0 or not shutil.which("glxgears"):
        return None
    env = dict(os.environ, DISPLAY=display, LP_NUM_THREADS=str(threads), vblank_mode="0",
               GALLIUM_DRIVER=os.environ.get("GALLIUM_DRIVER", "llvmpipe"))
    command = pinned(["glxgears", "-geometry", "%dx%d" % (width, height)], cpus)
    with tempfile.TemporaryFile() as out:
        gears = subprocess.Popen(command, env=env, stdout=out, stderr=subprocess.STDOUT)
        wanted = options.gears_reports + 1

        def reports():
            out.seek(0)
            return GEARS_LINE.findall(out.read().decode(errors="replace"))

        harness.watch(reports, lambda found: len(found) >= wanted or gears.poll() is not None,
                      timeout=wanted * 5 + 20, interval=0.5)
        gears.terminate()
        gears.wait(10)
        rates = [float(rate) for rate in reports()[1:wanted]]
    return statistics.median(rates) if rates else None


def measure_start(options, display, args=(), cold=False):
    """Medians of (mapped ms, drawn ms, grab ms) over the start-up probes,
    and their exit codes: bench/first_frame.py times each start; the run is
    a short benchmark, so it ends by itself. cold: Mesa's shader cache off."""
    mapped, drawn, grabs, codes = [], [], [], []
    env = dict(os.environ, DISPLAY=display, LP_NUM_THREADS=str(options.threads),
               GALLIUM_DRIVER=os.environ.get("GALLIUM_DRIVER", "llvmpipe"))
    if cold:
        env["MESA_SHADER_CACHE_DISABLE"] = "true"
    for _ in range(options.starts):
        done = subprocess.run([sys.executable, os.path.join(HERE, "first_frame.py"),
                               WINDOW_NAME, "60", options.program, "-bench", "120",
                               "-seed", str(options.seed)] + list(args),
                              cwd=options.data, env=env, capture_output=True, text=True,
                              timeout=120)
        codes.append(done.returncode)
        fields = done.stdout.split()
        if len(fields) >= 3:
            mapped.append(int(fields[0]))
            drawn.append(int(fields[1]))
            grabs.append(int(fields[2]))
    median = lambda values: statistics.median(values) if values else None  # noqa: E731
    return median(mapped), median(drawn), median(grabs), codes


def measure_profile(options, display):
    """perf's view of one benchmark run of the four-light case: shares of
    the program's own code, the GL driver and the rest, the bench figures,
    the program's top symbols and the top symbols overall."""
    if options.no_profile or not shutil.which("perf"):
        return None
    scratch = tempfile.mkdtemp(prefix="tarnwick-perf-")
    try:
        data = os.path.join(scratch, "perf.data")
        # From a second after the start: the start-up, its clock measurement
        # included, is no frame's cost.
        command = ["perf", "record", "-q", "-e", "cpu-clock", "--delay", str(PROFILE_DELAY_MS),
                   "-o", data, "--",
                   options.program, "-bench", str(options.frames), "-seed", str(options.seed),
                   "-w", "1024", "-h", "768", "-keys", "4"]
        env = {"LP_NUM_THREADS": str(options.threads), "vblank_mode": "0"}
        code, out, err = harness.run_to_exit(command[1:], display=display, env=env,
                                             timeout=600, exe=command[0])
        match = BENCH_LINE.search(out)
        if code != 0 or not match:
            raise SystemExit("perf run ended with %s:\n%s%s" % (code, out, err))
        figures = match.groupdict()

        def report(*extra):
            return subprocess.run(["perf", "report", "-i", data, "--stdio"] + list(extra),
                                  capture_output=True, text=True, timeout=300).stdout

        def rows(text):
            return [line for line in text.splitlines() if "%" in line and not line.startswith("#")]

        own = driver = other = 0.0
        others = []
        for line in rows(report("--sort", "dso")):
            share, name = line.split(None, 1)
            share = float(share.rstrip("%"))
            name = name.strip()
            if name == "tarnwick":
                own += share
            elif re.search(r"^\[JIT\]|swrast|gallium|^libGL|glapi|LLVM|libdrm", name):
                driver += share
            else:
                other += share
                if share >= 0.1:
                    others.append("%s %.1f%%" % (name, share))
        own_symbols = rows(report("--dsos", "tarnwick", "--sort", "sym",
                                  "--percentage", "relative"))[:8]
        top = rows(report("--sort", "dso,sym"))[:12]
        return {"own": own, "driver": driver, "other": other, "others": others,
                "figures": figures, "own_symbols": own_symbols, "top": top}
    finally:
        shutil.rmtree(scratch, True)


def verdict(met):
    return "n/a" if met is None else ("yes" if met else "no")


def load_warning(load, cpus):
    """A warning when the 1-minute load average exceeds the CPUs measured on:
    other work then takes their time and the figures come out low."""
    if load <= cpus:
        return None
    return ("Warning: the load average is %.2f, above the %d CPUs measured on; other work "
            "shares them and the figures will be low." % (load, cpus))


def run_soak(options, display):
    """The soak's rows, each printed as it is measured; None when skipped."""
    if options.no_soak:
        return None
    print("== Soak on zink (%d frames, %dx%d, %s)" % (
        zink_soak.FRAMES, zink_soak.SIZE[0], zink_soak.SIZE[1],
        "CPUs " + options.cpus if options.cpus else "not pinned"), flush=True)
    threads = cpu_count(options.cpus) if options.cpus else options.threads
    rows = []
    for case in zink_soak.CASES:
        rows += zink_soak.soak(options.program, options.data, display, options.cpus, threads,
                               [case])
        print("   " + zink_soak.describe(rows[-1]), flush=True)
    return rows


def run_peers(options, display):
    """The peer rounds' rows on the pinned CPUs; None without --peers."""
    if not (options.peers or options.peers_only):
        return None
    cpus = options.cpus
    threads = cpu_count(cpus) if cpus else options.threads
    print("== Interleaved rounds beside glxgears (%d rounds, LP_NUM_THREADS=%d, %s)" % (
        options.rounds, threads, "CPUs " + cpus if cpus else "not pinned"), flush=True)
    gears_options = argparse.Namespace(**vars(options))
    gears_options.gears_reports = peer_rounds.GEARS_REPORTS

    def window(width, height, keys):
        return float(run_program(options, display, width, height, keys, threads, cpus)["fps"])

    def offscreen(width, height, keys):
        return float(run_program(options, harness.NO_DISPLAY, width, height, keys, threads, cpus,
                                 ["-offscreen"])["fps"])

    def gears(width, height):
        return run_gears(gears_options, display, width, height, threads, cpus)

    rows = peer_rounds.rounds(window, None if options.no_offscreen else offscreen, gears,
                              options.rounds, lambda line: print(line, flush=True))
    for line in peer_rounds.table(rows):
        print("   " + line)
    print("   shader passes over fixed-function passes, 1024x768, four lights, median of the "
          "rounds: %s times" % peer_rounds.number(peer_rounds.shader_speed_up(rows), "%.2f"))
    return rows


def peers_only(options):
    os.environ["TARNWICK_DATA"] = options.data
    os.environ.setdefault("GALLIUM_DRIVER", "llvmpipe")
    load_before = " ".join(open("/proc/loadavg").read().split()[:3])
    with harness.XServer() as server:
        run_peers(options, server.display)
    print("   load average (1, 5, 15 min): %s before, %s after"
          % (load_before, " ".join(open("/proc/loadavg").read().split()[:3])))
    sys.exit(0)


def soak_only(options):
    with harness.XServer() as server:
        rows = run_soak(options, server.display)
    print("   load average (1, 5, 15 min): %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    sys.exit(0 if all(row[-1] for row in rows) else 1)


def main():
    options = arguments()
    if options.soak_only:
        soak_only(options)
    if options.peers_only:
        peers_only(options)
    warning = load_warning(os.getloadavg()[0], len(os.sched_getaffinity(0)))
    if warning:
        print(warning, file=sys.stderr, flush=True)
    os.environ["TARNWICK_DATA"] = options.data
    os.environ.setdefault("GALLIUM_DRIVER", "llvmpipe")
    load_before = open("/proc/loadavg").read().split()[:3]
    rows = []
    with harness.XServer() as server:
        display = server.display
        for label, width, height, keys, on_pinned in CASES:
            cpus = options.cpus if on_pinned else ""
            # --cpus "" runs the pinned case unpinned, with the threads of the others.
            threads = cpu_count(cpus) if cpus else options.threads
            print("== %s (%dx%d, LP_NUM_THREADS=%d%s%s)" % (
                label, width, height, threads, ", CPUs " + cpus if cpus else "",
                ", keys " + keys if keys else ""), flush=True)
            figures = run_program(options, display, width, height, keys, threads, cpus)
            # The same case with no display: the off-screen surface, no copy to X.
            offscreen = None if options.no_offscreen else run_program(
                options, harness.NO_DISPLAY, width, height, keys, threads, cpus, ["-offscreen"])
            gears = run_gears(options, display, width, height, threads, cpus)
            ratio = float(figures["fps"]) / gears if gears else None
            print("   tarnwick %s FPS (frame ms median %s, p95 %s; CPU %s s), glxgears %s, "
                  "ratio %s" % (figures["fps"], figures["median"], figures["p95"],
                                figures["cpu"], "%.1f FPS" % gears if gears else "n/a",
                                "%.3f" % ratio if ratio else "n/a"), flush=True)
            if offscreen:
                print("   off-screen %s FPS (frame ms median %s, p95 %s; CPU %s s)" % (
                    offscreen["fps"], offscreen["median"], offscreen["p95"], offscreen["cpu"]),
                      flush=True)
            rows.append((label, width, height, threads, cpus, keys, figures, gears, ratio,
                         offscreen))
        print("== Start-up (%d runs, 480x480)" % options.starts, flush=True)
        start = measure_start(options, display)
        print("   window mapped after %s ms, first frame seen after %s ms (the grab that "
              "saw it took %s ms); exit codes %s" % (start[0], start[1], start[2],
                                                     " ".join(map(str, start[3]))))
        cold = {}
        for label, args in COLD_CASES:
            cold[label] = measure_start(options, display, args, cold=True)
            print("   shader cache off, %s: first frame seen after %s ms; exit codes %s"
                  % (label, cold[label][1], " ".join(map(str, cold[label][3]))), flush=True)
        print("== Profile (1024x768, four lights, LP_NUM_THREADS=%d)" % options.threads,
              flush=True)
        profile = measure_profile(options, display)
        if profile:
            f = profile["figures"]
            print("   own code %.2f %%, GL driver %.2f %%, other %.2f %%; %.1f ms CPU per "
                  "frame at %s FPS" % (profile["own"], profile["driver"], profile["other"],
                                       1000 * float(f["cpu"]) / int(f["frames"]), f["fps"]))
        else:
            print("   skipped (--no-profile, or no perf)")
        soak = run_soak(options, display)
        peers = run_peers(options, display)
        glx = glx_info(display)
    load_after = open("/proc/loadavg").read().split()[:3]

    def row(label):
        return next(r for r in rows if r[0] == label)

    pinned_fps = float(row(PINNED_CASE)[6]["fps"])
    speed_up = float(row(PINNED_SHADER_CASE)[6]["fps"]) / pinned_fps if pinned_fps else None
    small_ratio = row(PINNED_SMALL_SHADER_CASE)[8]
    pinned = ("%d CPUs (%s)" % (cpu_count(options.cpus), options.cpus)
              if options.cpus else "not pinned")
    own = profile["own"] if profile else None
    targets = [
        ("at least %g FPS, 1024x768, four lights, every effect, %s"
         % (TARGET_FPS, "%d CPUs (%s)" % (cpu_count(options.cpus), options.cpus)
            if options.cpus else "not pinned"),
         "%.2f FPS" % pinned_fps, pinned_fps >= TARGET_FPS),
        ("the program's own code at most %g %% of a frame's CPU time" % TARGET_OWN_SHARE,
         "%.2f %%" % own if own is not None else "n/a",
         None if own is None else own <= TARGET_OWN_SHARE),
        ("first frame within %g ms of start" % TARGET_FIRST_FRAME_MS,
         "%s ms" % start[1], None if start[1] is None else start[1] <= TARGET_FIRST_FRAME_MS),
    ] + [
        ("first frame within %g ms of start with the shader cache off, %s"
         % (TARGET_COLD_FIRST_FRAME_MS, label), "%s ms" % cold[label][1],
         None if cold[label][1] is None else cold[label][1] <= TARGET_COLD_FIRST_FRAME_MS)
        for label, _ in COLD_CASES
    ] + [
        ("shader passes at least %g times the fixed-function frame rate, 1024x768, four "
         "lights, %s" % (TARGET_SHADER_SPEED_UP, pinned),
         "%.2f times" % speed_up if speed_up else "n/a",
         None if speed_up is None else speed_up >= TARGET_SHADER_SPEED_UP),
        ("shader passes at least %g of glxgears, 480x480, default scene, %s"
         % (TARGET_SHADER_GEARS_RATIO, pinned),
         "%.3f" % small_ratio if small_ratio else "n/a",
         None if small_ratio is None else small_ratio >= TARGET_SHADER_GEARS_RATIO),
        ("on zink over %d frames, the last 50 within %g times frames 51-100 and the peak "
         "memory within %g times that after %d, in every soak case"
         % (zink_soak.FRAMES, zink_soak.RATIO_LIMIT, zink_soak.MEMORY_LIMIT, zink_soak.HALF),
         "n/a" if soak is None else "%d of %d cases" % (sum(r[-1] for r in soak), len(soak)),
         None if soak is None else all(r[-1] for r in soak)),
    ]
    print("== Targets")
    for what, measured, met in targets:
        print("   %s: %s, met: %s" % (what, measured, verdict(met)))
    print("   load average (1, 5, 15 min): %s before, %s after"
          % (" ".join(load_before), " ".join(load_after)))
    if options.write_results:
        path = os.path.join(REPO, "bench", "RESULTS.md")
        with open(path, "w") as out:
            out.write(results_text(options, glx, rows, start, cold, profile, soak, peers,
                                   targets, load_before, load_after))
        print("Written: %s" % path)


def glx_info(display):
    try:
        text = subprocess.run(["glxinfo", "-B"], capture_output=True, text=True, timeout=30,
                              env=dict(os.environ, DISPLAY=display)).stdout
    except (OSError, subprocess.TimeoutExpired):
        return "n/a", "n/a"
    renderer = re.search(r"OpenGL renderer string: (.*)", text)
    version = re.search(r"OpenGL version string: (.*)", text)
    return (renderer.group(1) if renderer else "n/a", version.group(1) if version else "n/a")


def results_text(options, glx, rows, start, cold, profile, soak, peers, targets, load_before,
                 load_after):
    model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                  if line.startswith("model name")), "n/a")
    renderer, version = glx
    lines = [
        "# Frame-rate benchmark results", "",
        "Written by `scripts/bench --write-results` on %s."
        % datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"), "",
        "- Machine: %s, %d cores" % (model, os.cpu_count()),
        "- GL: %s; OpenGL %s" % (renderer, version),
        "- Load average (1, 5, 15 min): %s before, %s after"
        % (" ".join(load_before), " ".join(load_after)),
        "- Release build, private Xvfb, `vblank_mode=0`, `GALLIUM_DRIVER=llvmpipe`; each",
        "  case is `tarnwick -bench %d -seed %d` with its size and keys (the program's"
        % (options.frames, options.seed),
        "  own line: the fixed 16.7 ms step, swap included), then the same run with no",
        "  display (`-offscreen`: an EGL pbuffer, no copy to an X server); glxgears "
        + ("the median of %d five-second" % options.gears_reports if options.gears_reports
           else "not run."),
    ]
    if options.gears_reports:
        lines.append("  reports after its first, at the same size, `LP_NUM_THREADS` and CPUs.")
    if options.note:
        lines += ["", options.note]
    lines += ["", "## Frame rates", "",
              "| Case | Window | LP_NUM_THREADS | Keys | tarnwick FPS | frame ms median / p95 / max "
              "| CPU s | off-screen FPS | off-screen frame ms median / p95 / max | off-screen CPU s "
              "| glxgears FPS | ratio |",
              "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for label, width, height, threads, cpus, keys, f, gears, ratio, o in rows:
        off = (o["fps"], "%s / %s / %s" % (o["median"], o["p95"], o["max"]), o["cpu"]) if o \
            else ("n/a", "n/a", "n/a")
        lines.append("| %s | %dx%d | %d%s | %s | %s | %s / %s / %s | %s | %s | %s | %s | %s | %s |"
                     % (label, width, height, threads, " on CPUs " + cpus if cpus else "",
                        keys or "none", f["fps"], f["median"], f["p95"], f["max"], f["cpu"],
                        off[0], off[1], off[2], "%.1f" % gears if gears else "n/a",
                        "%.3f" % ratio if ratio else "n/a"))
    lines += ["", "## Targets", "", "| Target | Measured | Met |", "|---|---|---|"]
    lines += ["| %s | %s | %s |" % (what, measured, verdict(met)) for what, measured, met in targets]
    lines += ["", "## Start-up", "",
              "From process start to the window found mapped: %s ms; to a grab of the window"
              % start[0],
              "that shows the scene: %s ms (median of %d runs at 480x480; the grab that saw it"
              % (start[1], options.starts),
              "took %s ms itself; exit codes: %s)." % (start[2], " ".join(map(str, start[3])))]
    lines += ["With Mesa's shader cache off (`MESA_SHADER_CACHE_DISABLE=true`, as on a first "
              "run): %s." % "; ".join("%s %s ms" % (label, cold[label][1])
                                      for label, _ in COLD_CASES)]
    if profile:
        f = profile["figures"]
        lines += ["", "## Where a frame's CPU time goes", "",
                  "`perf record -e cpu-clock` over one `-bench %d` run from %d ms after its"
                  % (options.frames, PROFILE_DELAY_MS),
                  "start (1024x768, keys 4, LP_NUM_THREADS=%d), `perf report --sort dso`:"
                  % options.threads, "",
                  "| Part | Share of CPU samples |", "|---|---|",
                  "| the program's own code (tarnwick) | %.2f %% |" % profile["own"],
                  "| GL driver (llvmpipe JIT code, swrast/gallium, libGL, glapi, LLVM) | %.2f %% |"
                  % profile["driver"],
                  "| other (kernel, libc, X11, GLUT, ...) | %.2f %% |" % profile["other"], "",
                  "Other, at 0.1 % or more: " + (", ".join(profile["others"]) or "none") + ".",
                  "",
                  "CPU time: %s s for %s frames, %.1f ms of CPU per frame at %s FPS."
                  % (f["cpu"], f["frames"], 1000 * float(f["cpu"]) / int(f["frames"]), f["fps"]),
                  "", "The program's own symbols (share of its own samples):", "", "```"]
        lines += profile["own_symbols"] + ["```", "", "Top symbols overall:", "", "```"]
        lines += profile["top"] + ["```"]
    if soak:
        lines += ["", "## Soak on zink", "",
                  "`tarnwick -seed 7 -w %d -h %d -bench %d -csv` over zink on lavapipe"
                  % (zink_soak.SIZE[0], zink_soak.SIZE[1], zink_soak.FRAMES),
                  "(`LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=zink`), mean frame times from its "
                  "CSV, peak", "resident memory of that run and of a %d-frame one:"
                  % zink_soak.HALF, ""]
        lines += zink_soak.table(soak)
    if peers:
        speed_up = peer_rounds.shader_speed_up(peers)
        lines += ["", "## Beside glxgears, in interleaved rounds", "",
                  "%d rounds on CPUs %s (`LP_NUM_THREADS=%d`); each round runs every case in a"
                  % (options.rounds, options.cpus or "not pinned",
                     cpu_count(options.cpus) if options.cpus else options.threads),
                  "window, off-screen and glxgears (its %d five-second report after the first) "
                  "at" % peer_rounds.GEARS_REPORTS,
                  "the same size; medians over the rounds, the ratio's range in brackets.", ""]
        lines += peer_rounds.table(peers)
        lines += ["", "Shader passes over fixed-function passes, 1024x768, four lights, median "
                  "of the rounds: %s times." % peer_rounds.number(speed_up, "%.2f")]
    lines += ["", "What these figures mean, where the time of a frame goes pass by pass, and",
              "what the missed targets would take: bench/ANALYSIS.md.", ""]
    return "\n".join(lines)


if __name__ == "__main__":
    main()
