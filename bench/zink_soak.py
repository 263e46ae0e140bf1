"""The soak on zink: long fixed-step runs of the fixed-function frame (and
the shader passes beside it) over zink on lavapipe, whose time per frame
and memory must hold still. Used by frame_rates.py (scripts/bench).

A case passes when the mean frame time of its last 50 frames is within
RATIO_LIMIT of frames 51 to 100, and its peak resident memory after FRAMES
frames is within MEMORY_LIMIT of the peak after HALF frames.
"""

import os
import shutil
import subprocess
import tempfile
import time

FRAMES = 600
HALF = 300
RATIO_LIMIT = 1.2
MEMORY_LIMIT = 1.1
SIZE = (320, 240)
# label, the options after -seed and -bench
CASES = [
    ("default", []),
    ("shadows off", ["-keys", "S"]),
    ("no lights, no reflection", ["-keys", "0R"]),
    ("depth maps", ["-depth"]),
    ("shader passes", ["-glsl"]),
    # The frame-rate text is still a display list there, called every frame.
    ("frame rate shown", ["-FPS"]),
]


def zink_env(display, runtime, threads):
    env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="zink",
               XDG_RUNTIME_DIR=runtime, LP_NUM_THREADS=str(threads), vblank_mode="0")
    return env


def run_once(program, data, env, cpus, frames, options, csv):
    """Runs to the end; the peak resident memory in KiB (wait4's maxrss)."""
    command = [program, "-seed", "7", "-w", str(SIZE[0]), "-h", str(SIZE[1]), "-bench",
               str(frames)] + (["-csv", csv] if csv else []) + options
    if cpus:
        command = ["taskset", "-c", cpus] + command
    process = subprocess.Popen(command, cwd=data, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 900
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            process.kill()
            pid, status, usage = os.wait4(process.pid, 0)
            raise SystemExit("soak run timed out: %s" % " ".join(command))
        time.sleep(0.2)
    process.returncode = os.waitstatus_to_exitcode(status)
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if process.returncode != 0:
        raise SystemExit("soak run ended with %d: %s\n%s"
                         % (process.returncode, " ".join(command), error))
    return usage.ru_maxrss


def frame_times(csv):
    with open(csv) as rows:
        next(rows)
        return [float(line.split(",")[1]) for line in rows if line.strip()]


def mean(values):
    return sum(values) / len(values)


def soak(program, data, display, cpus, threads, cases=CASES):
    """One row per case: label, options, frames 1-50, 51-100 and the last 50
    (mean ms), their ratio, peak MiB after HALF and FRAMES frames, passed."""
    # The runs start in the images' folder.
    program = os.path.abspath(program)
    if not os.path.exists(program):
        raise SystemExit("no program: %s" % program)
    scratch = tempfile.mkdtemp(prefix="tarnwick-soak-")
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    rows = []
    try:
        env = zink_env(display, runtime, threads)
        for label, options in cases:
            csv = os.path.join(scratch, "frames.csv")
            peak = run_once(program, data, env, cpus, FRAMES, options, csv)
            times = frame_times(csv)
            half_peak = run_once(program, data, env, cpus, HALF, options, None)
            first, middle, last = mean(times[:50]), mean(times[50:100]), mean(times[-50:])
            ratio = last / middle
            passed = ratio <= RATIO_LIMIT and peak <= MEMORY_LIMIT * half_peak
            rows.append((label, options, first, middle, last, ratio, half_peak / 1024.0,
                         peak / 1024.0, passed))
    finally:
        shutil.rmtree(scratch, True)
    return rows


def describe(row):
    label, options, first, middle, last, ratio, half_mib, peak_mib, passed = row
    return ("%s (%s): frames 1-50 %.1f ms, 51-100 %.1f ms, last 50 %.1f ms (%.2f times); "
            "peak %.0f MiB after %d frames, %.0f MiB after %d; %s"
            % (label, " ".join(options) or "no options", first, middle, last, ratio, half_mib,
               HALF, peak_mib, FRAMES, "holds" if passed else "does not hold"))


def table(rows):
    lines = ["| Case | Options | frames 1-50 ms | 51-100 ms | last 50 ms | last / 51-100 "
             "| peak MiB at %d / %d frames | holds |" % (HALF, FRAMES),
             "|---|---|---|---|---|---|---|---|"]
    for label, options, first, middle, last, ratio, half_mib, peak_mib, passed in rows:
        lines.append("| %s | %s | %.1f | %.1f | %.1f | %.2f | %.0f / %.0f | %s |"
                     % (label, " ".join(options) or "none", first, middle, last, ratio,
                        half_mib, peak_mib, "yes" if passed else "no"))
    return lines
