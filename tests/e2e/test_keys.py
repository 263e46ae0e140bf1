"""Every key command in the real window: its title message as the window
shows it, its effect on the picture, the help picture, the frame-rate text
and Esc."""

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


# The default start: two spot lights, every effect on, anisotropy 2 of 16.
TITLES = [
    ("3", "3 Light Source(s)."), ("0", "Ambient Only."), ("1", "1 Light Source(s)."),
    ("2", "2 Light Source(s)."),
    ("a", "Alpha Bias: 0.0"), ("A", "Alpha Bias: -0.5"), ("A", "Alpha Bias: -1.0"),
    ("a", "Alpha Bias: -0.5"),
    ("d", "Disable Masking Reflection."), ("D", "Enable Masking Reflection."),
    ("e", "Light 0 View."), ("e", "Light 1 View."), ("e", "Eye View."),
    ("E", "Light 1 View."), ("E", "Light 0 View."), ("E", "Eye View."),
    ("f", "Disable Fresnel Effect."), ("F", "Enable Fresnel Effect."),
    ("g", "Disable Gloss Mapping."), ("G", "Enable Gloss Mapping."),
    ("l", "Parallel Light Source."), ("L", "Spot Light Source."),
    ("p", "Pause!!"),
    ("r", "Disable Reflection."), ("R", "Enable Reflection."),
    ("s", "Disable Shadow Mapping."), ("S", "Enable Shadow Mapping."),
    ("t", "Shadow Map Filter: Nearest Point"), ("T", "Shadow Map Filter: Bi-linear"),
    ("u", "Enable Anisotropic Filtering (Max Anisotropy: 4)."),
    ("U", "Enable Anisotropic Filtering (Max Anisotropy: 2)."),
    ("U", "Disable Anisotropic Filtering (Max Anisotropy: 1)."),
    ("u", "Enable Anisotropic Filtering (Max Anisotropy: 2)."),
    ("v", "Disable Atmospheric Effect."), ("V", "Enable Atmospheric Effect."),
]
# Keys that leave the title as it is: resume, step, objects, help, text, none.
SILENT = ["P", "space", "5", "8", "h", "H", "o", "O", "x", "b"]


def exact(text):
    return "^%s$" % re.escape(text)


class KeysTest(unittest.TestCase):
    def setUp(self):
        self.shots = tempfile.mkdtemp(prefix="tarnwick-keys-")
        self.program = harness.Program(display=server.display).start()
        self.addCleanup(self.program.kill)
        self.window = self.program.wait_for_window(timeout=30)
        self.count = 0
        # The capability report says what the window can do.
        self.program.wait_for_output("Loading")

    def press(self, key):
        harness.press_key(self.window, key, server.display)

    def title(self):
        return harness.window_title(self.window, server.display)

    def shot(self, settle=0.6):
        time.sleep(settle)
        self.count += 1
        path = os.path.join(self.shots, "shot%d.png" % self.count)
        return Picture(harness.screenshot(self.window, path, server.display))

    def quit(self):
        self.press("Escape")
        self.assertEqual(self.program.wait_exit(20), 0, self.program.stderr_text())
        self.assertEqual(self.program.stderr_text(), "")

    def supported(self, what):
        return "%s is supported" % what in self.program.stdout_text()

    def test_every_message_as_the_title_shows_it(self):
        report = self.program.stdout_text()
        if "texture_env_combine" not in report or "anisotropic" not in report:
            self.skipTest("the messages here assume shadows and anisotropy: %r" % report)
        for key, message in TITLES:
            with self.subTest(key=key):
                self.press(key)
                harness.wait_for_title(self.window, exact(message), server.display, timeout=5)
        # Held for three timer ticks, keys without a message leave it standing.
        self.press("t")
        harness.wait_for_title(self.window, exact("Shadow Map Filter: Nearest Point"),
                               server.display, timeout=5)
        for key in SILENT:
            self.press(key)
        time.sleep(0.2)
        self.assertEqual(self.title(), "Shadow Map Filter: Nearest Point")
        # Five quick presses count as five.
        harness.x_tool(["xdotool", "key", "--repeat", "5", "--delay", "30", "a"], server.display)
        harness.wait_for_title(self.window, exact("Alpha Bias: 2.0"), server.display, timeout=5)
        # Then the frame rate returns.
        harness.wait_for_title(self.window, r"^ *\d+\.\d\d FPS %s$" % re.escape(
            harness.DEFAULT_TITLE), server.display, timeout=8)
        self.quit()

    def test_each_effect_changes_the_picture_where_it_acts(self):
        self.press("p")
        harness.wait_for_title(self.window, exact("Pause!!"), server.display, timeout=5)
        reference = self.shot(1.5)
        still = self.shot()
        # Paused, the picture holds still.
        self.assertLess(len(reference.changed(still)), 50)
        area = reference.width * reference.height
        shadows = self.supported("GL_NV_texture_env_combine4") or self.supported(
            "GL_EXT_texture_env_combine")
        # (keys, keys that undo them, what the change must do to the brightness)
        cases = [
            ("s", "S", +1) if shadows else None,
            ("r", "R", 0),
            ("g", "G", 0) if shadows else None,
            ("v", "V", -1),
            ("l", "L", 0),
            ("0", "2", -1),
            ("1", "2", -1),
            ("3", "2", +1),
            ("4", "2", +1),
            ("e", "ee", 0),
        ]
        for keys, undo, direction in filter(None, cases):
            with self.subTest(keys=keys):
                for key in keys:
                    self.press(key)
                changed = self.shot()
                differing = reference.changed(changed)
                self.assertGreater(len(differing), area // 200)
                if direction:
                    self.assertEqual(direction, 1 if changed.brightness() > reference.brightness()
                                     else -1)
                for key in undo:
                    self.press(key)
                back = self.shot()
                self.assertLess(len(reference.changed(back)), area // 2000)
        self.quit()

    def test_help_comes_in_and_goes_out(self):
        self.press("p")
        reference = self.shot(1.5)
        self.press("h")
        shown = self.shot(1.0)
        differing = shown.changed(reference)
        self.assertGreater(len(differing), reference.width * reference.height // 20)
        # Added in screen fashion: nothing gets darker.
        self.assertGreater(shown.brightness(), reference.brightness())
        # It covers 90 % of the window each way: the outer 5 % stay untouched.
        margin = reference.width // 20 - 2
        self.assertFalse([p for p in differing if p[0] < margin or p[0] >= reference.width - margin])
        self.press("H")
        hidden = self.shot(1.0)
        self.assertLess(len(hidden.changed(reference)), 50)
        self.quit()

    def test_frame_rate_text_in_the_upper_left(self):
        self.press("p")
        reference = self.shot(1.5)
        self.press("o")
        text = self.shot(1.5)
        differing = text.changed(reference, tolerance=2)
        self.assertGreater(len(differing), 50)
        # From (-0.9, 0.9 - 15 / width): x from 24, the baseline 31 rows down in 480 x 480.
        for x, y in differing:
            self.assertTrue(20 <= x < 24 + 11 * 8 + 4 and 10 <= y < 40, (x, y))
        colours = {text.rgb(x, y) for x, y in differing}
        front = [c for c in colours if max(abs(c[0] - 230), abs(c[1] - 230), abs(c[2] - 179)) <= 3]
        shadow = [c for c in colours if max(abs(c[0] - 179), abs(c[1] - 179),
                                            abs(c[2] - 128)) <= 3]
        self.assertTrue(front, colours)
        self.assertTrue(shadow, colours)
        # Every shadow pixel has the text one pixel to its left.
        near = lambda c, ref: max(abs(c[i] - ref[i]) for i in range(3)) <= 3
        for x, y in differing:
            if near(text.rgb(x, y), (179, 179, 128)):
                self.assertTrue(near(text.rgb(x - 1, y), (230, 230, 179)), (x, y))
        self.press("O")
        self.assertLess(len(self.shot(1.0).changed(reference, tolerance=2)), 20)
        self.quit()


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
