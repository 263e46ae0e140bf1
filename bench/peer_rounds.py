"""Interleaved rounds beside a peer: glxgears (Debian's mesa-utils) at the
same size, CPUs and thread count as the program, case after case, round
after round, so both meet the same load. Used by frame_rates.py --peers.

Each round runs every case once in a window, once off-screen and glxgears
once; a case's figures are the medians over the rounds, with the range of
the per-round ratios to glxgears.
"""

import statistics

ROUNDS = 5
GEARS_REPORTS = 1
# label, width, height, keys
CASES = [
    ("Default scene, fixed-function passes", 480, 480, ""),
    ("Default scene, shader passes", 480, 480, "j"),
    ("Default scene, depth maps", 480, 480, "k"),
    ("Four lights, fixed-function passes", 1024, 768, "4"),
    ("Four lights, shader passes", 1024, 768, "4j"),
]
SHADER_OVER_FIXED = ("Four lights, shader passes", "Four lights, fixed-function passes")


def rounds(run_window, run_offscreen, run_gears, count=ROUNDS, report=print):
    """run_window / run_offscreen (width, height, keys) -> FPS; run_gears
    (width, height) -> FPS or None. One row per case: label, size, keys, and
    lists of the rounds' window, off-screen and glxgears FPS."""
    figures = {label: ([], [], []) for label, _, _, _ in CASES}
    for number in range(1, count + 1):
        for label, width, height, keys in CASES:
            window, offscreen, gears = figures[label]
            window.append(run_window(width, height, keys))
            if run_offscreen:
                offscreen.append(run_offscreen(width, height, keys))
            rate = run_gears(width, height)
            if rate:
                gears.append(rate)
            report("   round %d, %s: window %.1f FPS%s, glxgears %s" % (
                number, label, window[-1],
                ", off-screen %.1f FPS" % offscreen[-1] if run_offscreen else "",
                "%.1f FPS" % rate if rate else "n/a"))
    return [(label, width, height, keys) + figures[label] for label, width, height, keys in CASES]


def summary(row):
    """Medians and the ratio's median and range (None where not measured)."""
    label, width, height, keys, window, offscreen, gears = row
    median = lambda values: statistics.median(values) if values else None  # noqa: E731
    ratios = [w / g for w, g in zip(window, gears)] if len(gears) == len(window) else []
    return {"label": label, "size": "%dx%d" % (width, height), "keys": keys or "none",
            "window": median(window), "offscreen": median(offscreen), "gears": median(gears),
            "ratio": median(ratios), "low": min(ratios) if ratios else None,
            "high": max(ratios) if ratios else None, "rounds": len(window)}


def shader_speed_up(rows):
    """Median over the rounds of shader / fixed FPS at 1024x768, four lights."""
    found = {row[0]: row[4] for row in rows}
    shader, fixed = (found.get(label) for label in SHADER_OVER_FIXED)
    if not shader or not fixed:
        return None
    return statistics.median(s / f for s, f in zip(shader, fixed))


def number(value, form="%.1f"):
    return "n/a" if value is None else form % value


def table(rows):
    lines = ["| Case | Window | Keys | tarnwick FPS, window | off-screen | glxgears FPS "
             "| ratio to glxgears (range) |", "|---|---|---|---|---|---|---|"]
    for row in rows:
        s = summary(row)
        lines.append("| %s | %s | %s | %s | %s | %s | %s (%s-%s) |" % (
            s["label"], s["size"], s["keys"], number(s["window"]), number(s["offscreen"]),
            number(s["gears"]), number(s["ratio"], "%.3f"), number(s["low"], "%.3f"),
            number(s["high"], "%.3f")))
    return lines
