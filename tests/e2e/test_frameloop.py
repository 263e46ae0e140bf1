"""The running frame loop: the frame rate in the title, the moving scene,
window sizes down to 1 by 1, and the view steered by mouse drags."""

import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

import harness

server = None


def setUpModule():
    global server
    server = harness.XServer().start()


def tearDownModule():
    server.stop()


# The rate, " FPS", a blank and the base title.
RATE_TITLE = r"^ *\d+\.\d\d FPS %s$" % re.escape(harness.DEFAULT_TITLE)


def rgb_pixels(path):
    """(width, height, bytes) of a PNG as 8-bit RGB."""
    out = subprocess.run(["convert", path, "-format", "%w %h", "info:"], capture_output=True,
                         text=True, timeout=harness.COMMAND_TIMEOUT, check=True)
    width, height = (int(v) for v in out.stdout.split())
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                          timeout=harness.COMMAND_TIMEOUT, check=True).stdout
    return width, height, data


def scene_mask(path):
    """Which pixels show the floor or an object: the background never has red."""
    _, _, data = rgb_pixels(path)
    return [data[i] > 8 for i in range(0, len(data), 3)]


def differing(a, b):
    return sum(1 for x, y in zip(a, b) if x != y)


class FrameLoopTest(unittest.TestCase):
    def setUp(self):
        self.shots = tempfile.mkdtemp(prefix="tarnwick-frameloop-")
        self.program = harness.Program(display=server.display).start()
        self.addCleanup(self.program.kill)
        # The frame rate soon stands before the base title.
        self.window = self.program.wait_for_window(re.escape(harness.DEFAULT_TITLE) + "$",
                                                   timeout=30)
        self.count = 0

    def shot(self):
        self.count += 1
        path = os.path.join(self.shots, "shot%d.png" % self.count)
        return harness.screenshot(self.window, path, server.display)

    def assert_healthy(self):
        self.assertTrue(self.program.running(), self.program.stderr_text())
        self.assertEqual(self.program.stderr_text(), "")
        self.assertEqual(harness.search_windows(server.display, ".*", harness.BOX_CLASS), [])

    def watch_scene_area(self, reached, timeout=10.0):
        """The scene's area once reached(area) holds, or the last one seen."""
        deadline = time.monotonic() + timeout
        while True:
            time.sleep(0.5)
            area = sum(scene_mask(self.shot()))
            if reached(area) or time.monotonic() > deadline:
                return area

    def quit(self):
        harness.press_key(self.window, "Escape", server.display)
        self.assertEqual(self.program.wait_exit(20), 0, self.program.stderr_text())

    def test_title_reads_rate_blank_and_base_title(self):
        title = harness.wait_for_title(self.window, RATE_TITLE, server.display, timeout=10)
        field = title.split(" FPS")[0]
        self.assertGreaterEqual(len(field), 7)  # padded to seven characters
        rate = float(field)
        self.assertGreater(rate, 0.0)
        # The once-a-second tick keeps measuring: the title changes again.
        time.sleep(2.5)
        self.assertRegex(harness.window_title(self.window, server.display), RATE_TITLE)
        self.assert_healthy()
        self.quit()

    def test_scene_moves(self):
        time.sleep(1.0)
        first = rgb_pixels(self.shot())[2]
        time.sleep(0.7)
        second = rgb_pixels(self.shot())[2]
        self.assertEqual(len(first), len(second))
        changed = sum(1 for i in range(0, len(first), 3) if first[i:i + 3] != second[i:i + 3])
        self.assertGreater(changed, len(first) // 3 // 20)
        self.assert_healthy()
        self.quit()

    def test_every_window_size_keeps_it_running(self):
        sizes = [(640, 360), (1, 1), (200, 600), (1, 1), (480, 480)]
        for width, height in sizes:
            with self.subTest(size=(width, height)):
                harness.x_tool(["xdotool", "windowsize", str(self.window), str(width),
                                str(height)], server.display)
                deadline = time.monotonic() + 10
                while harness.window_size(self.window, server.display) != (width, height):
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.1)
                time.sleep(0.8)
                self.assert_healthy()
        # Back at full size the scene is drawn again.
        self.assertGreater(sum(scene_mask(self.shot())), 480 * 480 // 20)
        harness.wait_for_title(self.window, RATE_TITLE, server.display, timeout=5)
        self.quit()

    def test_drags_steer_the_view(self):
        time.sleep(1.0)
        # What the animation alone changes in the floor's outline in a while...
        before = scene_mask(self.shot())
        time.sleep(0.6)
        still = scene_mask(self.shot())
        baseline = differing(before, still)
        # ...against what a left drag across half the window changes in the same time.
        harness.drag(self.window, (120, 240), (360, 240), button=1, display=server.display)
        time.sleep(0.3)
        turned = scene_mask(self.shot())
        self.assertGreater(differing(still, turned), 2 * baseline + 480 * 480 // 50)

        # A right drag to the top edge pulls the eye back to 32: the scene shrinks.
        # The eye eases towards its target frame by frame, so on a loaded machine
        # the picture is watched until it gets there, within a bound.
        area = sum(turned)
        harness.drag(self.window, (240, 240), (240, 0), button=3, display=server.display)
        far = self.watch_scene_area(lambda a: a < area * 0.6)
        self.assertLess(far, area * 0.6)
        # To the bottom edge the eye comes close: the scene fills more of the window.
        harness.drag(self.window, (240, 0), (240, 400), button=3, display=server.display)
        near = self.watch_scene_area(lambda a: a > far * 2)
        self.assertGreater(near, far * 2)
        self.assert_healthy()
        self.quit()


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
