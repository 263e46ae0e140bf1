"""Malformed option values: the program still opens its window, runs
without a box or GL error and quits on Esc; a value that is not a number, or
out of its range, gives the default with one console line naming the option,
the value and the default."""

import re
import sys
import time
import unittest

import harness


def rejected(option, value, reason, default):
    return '%s: "%s" %s; the default is used: %s.' % (option, value, reason, default)


NOT_WHOLE = "is not a whole number"
SIDE_RANGE = "is out of range (1 to 32767)"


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
            (["-w", "abc"], [rejected("-width", "abc", NOT_WHOLE, 480)], self.check_default_size),
            (["-w", "-5"], [rejected("-width", "-5", SIDE_RANGE, 480)], self.check_default_size),
            (["-h", "0"], [rejected("-height", "0", SIDE_RANGE, 480)], self.check_default_size),
            (["-abias", "x"], [rejected("-abias", "x", "is not a number", -0.5)],
             self.check_bias_default),
            (["-abias", "nan"], [rejected("-abias", "nan", "is not a finite number", -0.5)],
             self.check_bias_default),
            (["-ms", "1e39"],
             [rejected("-mspeed", "1e39", "is out of range (-3.40282e+38 to 3.40282e+38)", 160)],
             self.check_drag_keeps_scene),
            (["-ms", "-1e39"],
             [rejected("-mspeed", "-1e39", "is out of range (-3.40282e+38 to 3.40282e+38)", 160)],
             self.check_drag_keeps_scene),
            (["-ms", "1,5"], [rejected("-mspeed", "1,5", "is not a number", 160)],
             self.check_drag_keeps_scene),
            (["-t", ""], [], self.check_empty_title),
        ]
        for args, expected, check in cases:
            with self.subTest(args=args), self.program(args) as program:
                window = self.own_window(program)
                self.hold(program)
                self.assert_sound(program, window)
                check(program, window)
                lines = program.stdout_text().split("\n")
                self.assertEqual([l for l in lines if "the default is used" in l], expected)
                self.assert_sound(program, window)
                self.quit(program, window, timeout=30)
                self.assertNotIn("OpenGL Error", program.stderr_text())

    def check_default_size(self, program, window):
        self.assertEqual(harness.window_size(window, self.display), (480, 480))
        harness.wait_for_title(window, rate_title(program.base_title()), self.display)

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
