"""The usage text and window sizes beyond what X or the GL can hold: -help
prints every option and ends without a window; a size too large for X, or
for the GL, gives the default with a console line; a window larger than the
screen but within the GL's limit is made screen-sized, with a console line."""

import re
import sys
import unittest

import harness

# Every option the program reads, as the usage text must name it.
OPTIONS = ["-width", "-height", "-N", "-L", "-LL", "-mspeed", "-FPS", "-SINGLE", "-vfresnel",
           "-abias", "-title", "-maps", "-vsync", "-seed", "-keys", "-bench", "-csv", "-shot",
           "-help"]


def rate_title(base):
    return r"^ *\d+\.\d\d FPS %s$" % re.escape(base)


class HelpTest(harness.ProgramTest):
    def test_help_prints_the_usage_and_opens_no_window(self):
        for spelling in ["-help", "--help", "-hel"]:
            with self.subTest(spelling=spelling):
                # Other options around it change nothing; still no window.
                code, out, err = harness.run_to_exit(["-w", "320", spelling, "-S"],
                                                     display=self.display, timeout=20)
                self.assertEqual(code, 0, err)
                self.assertEqual(err, "")
                self.assertEqual(harness.top_level_windows(self.display), [])
                self.assertTrue(out.startswith("Usage: tarnwick"), out[:200])
                for option in OPTIONS:
                    self.assertRegex(out, r"\n  %s[ \n]" % re.escape(option))
                for key in ["Esc", "space", "0 - 4", "e / E", "M", "W"]:
                    self.assertRegex(out, r"\n  %s  " % re.escape(key))
                self.assertIn("floor.pgm", out)
                # Not the program's start-up: no banner, no capability report.
                self.assertNotIn("Tarnwick-1.2", out)

    def test_help_needs_no_display(self):
        # Without a display, GLUT could not even start: the usage text does
        # not ask it to.
        code, out, err = harness.run_to_exit(["--help"], env={"DISPLAY": ""}, timeout=20)
        self.assertEqual(code, 0, err)
        self.assertIn("-vfresnel", out)


class WindowLimitTest(harness.ProgramTest):
    def run_sized(self, args, lines, size):
        with self.program(args) as program:
            window = program.wait_for_window(timeout=60)
            # Frames are drawn at the size the window ends up with.
            harness.wait_for_title(window, rate_title(program.base_title()), self.display,
                                   timeout=30)
            got = harness.window_size(window, self.display)
            print("%s: window %dx%d" % (args, got[0], got[1]), file=sys.stderr)
            self.assertEqual(got, size)
            self.assert_sound(program, window)
            out = program.stdout_text().split("\n")
            found = [l for l in out if " is used" in l]
            self.assertEqual(len(found), len(lines), found)
            for line, pattern in zip(found, lines):
                self.assertRegex(line, pattern)
            self.quit(program, window, timeout=30)
            self.assertNotIn("OpenGL Error", program.stderr_text())

    def test_larger_than_x_holds(self):
        # X would wrap 100000 to 34464 and the driver would crash on it.
        self.run_sized(["-w", "100000", "-h", "100000"],
                       [r'^-width: "100000" is out of range \(1 to 32767\); '
                        r'the default is used: 480\.$',
                        r'^-height: "100000" is out of range \(1 to 32767\); '
                        r'the default is used: 480\.$'], (480, 480))

    def test_larger_than_the_gl_draws(self):
        # Within X's limit but beyond llvmpipe's 16384: checked once the
        # window exists, which never gets that large.
        self.run_sized(["-w", "20000", "-h", "20000"],
                       [r'^-width: "20000" is out of range \(1 to \d+\); '
                        r'the default is used: 480\.$',
                        r'^-height: "20000" is out of range \(1 to \d+\); '
                        r'the default is used: 480\.$'], (480, 480))

    def test_larger_than_the_screen(self):
        # Within the GL's limit but wider than the 1280 x 1024 screen: the
        # screen's width, told on the console.
        self.run_sized(["-w", "2000", "-h", "300"],
                       [r"^-width: 2000 is larger than the screen \(1280\); 1280 is used\.$"],
                       (1280, 300))


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
