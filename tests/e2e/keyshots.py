"""What the key tests share: the program in a small paused-able window,
screenshots as pixels, and waits that know when a key has been handled
and drawn."""

import os
import re
import subprocess
import tempfile
import time
import unittest

import harness


def rgb_pixels(path):
    """(width, height, bytes) of a PNG as 8-bit RGB, rows from the top."""
    out = subprocess.run(["convert", path, "-format", "%w %h", "info:"], capture_output=True,
                         text=True, timeout=harness.COMMAND_TIMEOUT, check=True)
    width, height = (int(v) for v in out.stdout.split())
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                          timeout=harness.COMMAND_TIMEOUT, check=True).stdout
    return width, height, data


class Picture:
    def __init__(self, path):
        self.width, self.height, self.data = rgb_pixels(path)

    def rgb(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def changed(self, other, tolerance=8):
        """(x, y) of every pixel whose colour differs by more than the tolerance."""
        found = []
        for i in range(0, len(self.data), 3):
            if any(abs(self.data[i + c] - other.data[i + c]) > tolerance for c in range(3)):
                found.append(((i // 3) % self.width, (i // 3) // self.width))
        return found

    def brightness(self):
        return sum(self.data) / len(self.data)


RATE_TITLE = r"^ *\d+\.\d\d FPS %s$" % re.escape(harness.DEFAULT_TITLE)


def exact(text):
    return "^%s$" % re.escape(text)


# Small windows keep the frames short: without shadows llvmpipe filters the
# projected light patterns anisotropically, which is slow.
SIZE = 320
# A frame after a new combination of state may wait for llvmpipe to compile it.
SLOW = 60


class KeyWindowTest(unittest.TestCase):
    """One program per test on the module's X server (set server first)."""

    server = None

    def setUp(self):
        self.shots = tempfile.mkdtemp(prefix="tarnwick-keys-")
        self.program = harness.Program(["-w", str(SIZE), "-h", str(SIZE)],
                                       display=self.server.display).start()
        self.addCleanup(self.program.kill)
        self.window = self.program.wait_for_window(timeout=30)
        self.count = 0
        # The capability report says what the window can do.
        self.program.wait_for_output("Loading")

    def press(self, key):
        harness.press_key(self.window, key, self.server.display)

    def title(self):
        return harness.window_title(self.window, self.server.display)

    def shot(self):
        self.count += 1
        path = os.path.join(self.shots, "shot%d.png" % self.count)
        return Picture(harness.screenshot(self.window, path, self.server.display))

    def settled(self, timeout=SLOW):
        """The picture once three shots over more than a second agree: paused,
        only the easing of the eye and the help fade still move it, and a
        frame may take a while."""
        deadline = time.monotonic() + timeout
        shots = [self.shot()]
        while True:
            time.sleep(0.6)
            shots = shots[-2:] + [self.shot()]
            if len(shots) == 3 and all(len(a.changed(shots[-1], tolerance=1)) == 0
                                       for a in shots[:-1]):
                return shots[-1]
            if time.monotonic() > deadline:
                self.fail("the picture never settled")

    def press_shown(self, key, message):
        """Presses key and waits until its message shows: the key has been handled."""
        self.press(key)
        harness.wait_for_title(self.window, exact(message), self.server.display, timeout=SLOW)

    def press_drawn(self, key, message):
        """Presses key, then waits until the frame rate is back in the title:
        the timer ticks that free it run between frames, so by then a frame
        after the key has been drawn."""
        self.press_shown(key, message)
        harness.wait_for_title(self.window, RATE_TITLE, self.server.display, timeout=SLOW)

    def quit(self):
        self.press("Escape")
        self.assertEqual(self.program.wait_exit(20), 0, self.program.stderr_text())
        self.assertEqual(self.program.stderr_text(), "")
