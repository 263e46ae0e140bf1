"""Malformed option values: the program still opens its window, runs
without a box or GL error and quits on Esc; non-finite numbers fall back to
the default with a console line."""

import re
import sys
import time
import unittest

import harness

FINITE_BIAS = "-abias needs a finite number: the default is used."
FINITE_SPEED = "-mspeed needs a finite number: the default is used."
# At most this large on the 1280 x 1024 test screen, or the size is nonsense.
SCREEN = (1280, 1024)


def rate_title(base):
    return r"^ *\d+\.\d\d FPS %s$" % re.escape(base)


def scene_share(image):
    """The share of the picture showing the floor or an object (the
    background never has red)."""
    return sum(1 for red in image.channel(0) if red > 8) / (image.width * image.height)


class OptionValueTest(harness.ProgramTest):
    def own_window(self, program):
        if program.base_title():
            return program.wait_for_window(timeout=30)

        # An empty title matches every name: take the one top-level window
        # that has a name at all and is no box.
        def titled():
            for window in harness.top_level_windows(self.display):
                props = harness.window_properties(window, self.display)
                if "WM_NAME" in props and props.get("WM_CLASS") != harness.BOX_CLASS:
                    return window
            self.assertTrue(program.running(), program.stderr_text())
            return None

        return harness.wait_until(titled, 30, what="a titled window")

    def hold(self, program, seconds=2.0):
        """Lets the program run for the given time, or until it ends."""
        harness.watch(program.running, lambda running: not running, seconds)

    def test_malformed_values(self):
        cases = [
            (["-w", "abc"], None, self.check_sane_size),
            (["-w", "-5"], None, self.check_sane_size),
            (["-h", "0"], None, self.check_sane_size),
            (["-w", "99999"], None, self.check_huge_width),
            (["-abias", "nan"], FINITE_BIAS, self.check_bias_default),
            (["-ms", "1e39"], FINITE_SPEED, self.check_drag_keeps_scene),
            (["-ms", "-1e39"], FINITE_SPEED, self.check_drag_keeps_scene),
            (["-t", ""], None, self.check_empty_title),
        ]
        for args, line, check in cases:
            with self.subTest(args=args), self.program(args) as program:
                window = self.own_window(program)
                self.hold(program)
                self.assert_sound(program, window)
                check(program, window)
                lines = program.stdout_text().split("\n")
                if line:
                    self.assertIn(line, lines)
                else:
                    self.assertFalse([l for l in lines if "finite number" in l], lines)
                self.assert_sound(program, window)
                self.quit(program, window, timeout=30)
                self.assertNotIn("OpenGL Error", program.stderr_text())

    def check_sane_size(self, program, window):
        # A width or height of zero or less leaves the size to GLUT.
        width, height = harness.window_size(window, self.display)
        print("%s: window %dx%d" % (program.args, width, height), file=sys.stderr)
        self.assertTrue(0 < width <= SCREEN[0] and 0 < height <= SCREEN[1], (width, height))
        harness.wait_for_title(window, rate_title(program.base_title()), self.display)

    def check_huge_width(self, program, window):
        # X keeps sizes in 16 bits: what it makes of 99999 is its own affair,
        # as long as the window is there, wide, and drawn into.
        width, height = harness.window_size(window, self.display)
        print("%s: window %dx%d" % (program.args, width, height), file=sys.stderr)
        self.assertEqual(height, 480)
        self.assertGreater(width, 480)
        harness.wait_for_title(window, rate_title(program.base_title()), self.display,
                               timeout=20)

    def check_bias_default(self, program, window):
        # One step up from the default -0.5 reads 0.0, from NaN it would not.
        titles = self.watch_titles(window)
        since = titles.mark()
        harness.send_key(window, "a", self.display)
        titles.wait_for(r"^Alpha Bias: 0\.0$", since, timeout=30)

    def check_drag_keeps_scene(self, program, window):
        # At an infinite speed one drag would turn the view into NaN for good.
        shot = lambda: self.capture(window)
        covers = lambda image: scene_share(image) > 1 / 20
        self.assertTrue(covers(harness.watch(shot, covers, 20, interval=0.2)))
        harness.drag(window, (200, 240), (280, 250), display=self.display)
        time.sleep(1.0)  # a number of frames with the spin of that drag
        self.assertTrue(covers(harness.watch(shot, covers, 20, interval=0.2)),
                        "the scene is gone after a drag")

    def check_empty_title(self, program, window):
        # The rate, " FPS", the blank before the title, and nothing after it.
        title = harness.wait_for_title(window, r"FPS", self.display)
        self.assertRegex(title, r"^ *\d+\.\d\d FPS $")


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
