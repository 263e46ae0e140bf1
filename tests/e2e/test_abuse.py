"""Abuse: half a minute of random keys, drags and window sizes, after which
the program still runs, has shown no box and no GL error, and quits on Esc.
The seed is printed; TARNWICK_ABUSE_SEED replays another one."""

import os
import random
import re
import sys
import time
import unittest

import harness
import probes

SECONDS = 30
SEED = int(os.environ.get("TARNWICK_ABUSE_SEED", "20240611"))
# Every key of the command table but Esc, and one that means nothing.
KEYS = (list("012345678") + ["space"] + list("PpHhOoSsTtGgRrDdFfVvLleEaAuUMm"))
# Degenerate and odd sizes the window must survive; random ones come on top.
SIZES = [(1, 1), (1, 480), (480, 1), (2000, 50), (1, 1), (7, 3), (640, 360)]
TITLE = "Tarnwick abuse"
RATE_TITLE = r"^ *\d+\.\d\d FPS %s$" % re.escape(TITLE)


class AbuseTest(harness.ProgramTest):
    def setUp(self):
        self.program = self.start(["-t", TITLE])
        self.window = self.program.wait_for_window(timeout=30)
        self.size = harness.window_size(self.window, self.display)
        self.log = []

    def xdo(self, *args):
        harness.x_tool(["xdotool"] + [str(a) for a in args], self.display)

    def key(self, rng):
        key = rng.choice(KEYS)
        self.log.append("key %s" % key)
        harness.send_key(self.window, key, self.display)

    def drag(self, rng):
        button = rng.choice((1, 3))
        width, height = self.size
        # Anywhere over the window, or a little beyond it.
        points = [(rng.randint(-20, width + 20), rng.randint(-20, height + 20))
                  for _ in range(rng.randint(2, 6))]
        self.log.append("drag %d %s" % (button, points))
        self.xdo("mousemove", "--window", self.window, "--", *points[0])
        self.xdo("mousedown", button)
        try:
            for point in points[1:]:
                self.xdo("mousemove", "--window", self.window, "--", *point)
        finally:
            self.xdo("mouseup", button)

    def resize(self, rng):
        if rng.random() < 0.5:
            size = rng.choice(SIZES)
        else:
            size = (rng.randint(1, 900), rng.randint(1, 900))
        self.log.append("size %dx%d" % size)
        self.xdo("windowsize", self.window, *size)
        self.size = size

    def replay_hint(self):
        return "seed %d; last actions: %s" % (SEED, "; ".join(self.log[-15:]))

    def state(self):
        """What the program is doing now, for a failure message."""
        if not self.program.running():
            return "ended with %s; stderr: %r" % (self.program.process.poll(),
                                                   self.program.stderr_text())
        first = harness.capture(self.window, self.display)
        time.sleep(0.5)
        second = harness.capture(self.window, self.display)
        return "running; geometry %s; title %r; windows %s; picture changed in 0.5 s: %s; " \
               "%s; stderr: %r" % (
                   harness.window_geometry(self.window, self.display),
                   harness.window_title(self.window, self.display),
                   harness.top_level_windows(self.display),
                   bool(probes.differing_pixels(first, second)) if first.size == second.size
                   else "size changed",
                   self.program.diagnosis(), self.program.stderr_text())

    def test_random_keys_drags_and_sizes(self):
        print("abuse seed: %d" % SEED, file=sys.stderr, flush=True)
        rng = random.Random(SEED)
        actions = [self.key] * 8 + [self.drag] * 2 + [self.resize]
        deadline = time.monotonic() + SECONDS
        while time.monotonic() < deadline:
            rng.choice(actions)(rng)
            if rng.random() < 0.1:
                time.sleep(rng.uniform(0.0, 0.3))  # let a few frames pass
            if not self.program.running():
                self.fail("ended with %s after %d actions; %s; stderr: %r"
                          % (self.program.process.poll(), len(self.log), self.replay_hint(),
                             self.program.stderr_text()))
        self.assertGreater(len(self.log), 100)
        self.assertTrue(any(a.startswith("size 1x1") for a in self.log), self.replay_hint())
        # Back to a usual size, the timer still writes the rate once any
        # status message has run out: frames and ticks keep coming.
        self.xdo("windowsize", self.window, 480, 480)
        try:
            harness.wait_for_title(self.window, RATE_TITLE, self.display, timeout=15)
            self.assert_sound(self.program, self.window)
            self.quit(self.program, self.window)
            self.assertNotIn("OpenGL Error", self.program.stderr_text())
        except AssertionError as failure:
            raise AssertionError("%s\n%s\n%s" % (failure, self.state(), self.replay_hint())) from None
        print("%d actions; stderr: %r" % (len(self.log), self.program.stderr_text()),
              file=sys.stderr)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
