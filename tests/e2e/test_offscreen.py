"""Runs that end by themselves need no X display: they draw off-screen, with
-offscreen or when no display can be opened, at sides no screen holds, and
the picture is the window's, byte for byte, in every state of the picture
tables."""

import concurrent.futures
import itertools
import os
import re
import shutil
import tempfile
import unittest

import harness

END_LIMIT = 120
PARALLEL = 3
BENCH_LINE = (r"^bench: %d frames %dx%d in \d+\.\d\d s: \d+\.\d\d FPS; frame ms min [\d.]+ "
              r"median [\d.]+ p95 [\d.]+ max [\d.]+; CPU [\d.]+ s$")
NO_DISPLAY_LINE = "No X display: the run draws off-screen."


class Folder:
    """A temporary folder for a test's pictures, with numbered names."""

    def __init__(self, test):
        self.path = tempfile.mkdtemp(prefix="tarnwick-offscreen-")
        test.addCleanup(shutil.rmtree, self.path, True)
        self._numbers = itertools.count(1)

    def next(self):
        return os.path.join(self.path, "%d.png" % next(self._numbers))


def run(args, display=harness.NO_DISPLAY):
    return harness.run_to_exit(args, display=display, timeout=END_LIMIT)


class WithoutDisplayTest(unittest.TestCase):
    """No X server at all: DISPLAY is unset."""

    def test_pictures_and_benchmarks_without_display(self):
        folder = Folder(self)
        # (arguments, size, whether the automatic choice is said, lines expected on stdout)
        cases = [
            (["-seed", "7", "-w", "160", "-h", "120"], (160, 120), True, []),
            (["-offscreen", "-seed", "7", "-w", "96", "-h", "200", "-bench", "5", "-keys", "s"],
             (96, 200), False, ["Disable Shadow Mapping.", BENCH_LINE % (5, 96, 200)]),
            # Wider than the default screen of every Xvfb here.
            (["-o", "-seed", "3", "-w", "2000", "-h", "64", "-bench", "2"], (2000, 64), False,
             [BENCH_LINE % (2, 2000, 64)]),
        ]
        for args, size, said, lines in cases:
            with self.subTest(args=args):
                shot = folder.next()
                code, out, err = run(args + ["-shot", shot])
                self.assertEqual((code, err), (0, ""), out)
                self.assertEqual(harness.png_size(shot), size)
                self.assertEqual(NO_DISPLAY_LINE in out.splitlines(), said, out)
                self.assertNotIn("larger than the screen", out)
                for line in lines:
                    self.assertTrue(any(re.match(line, seen) for seen in out.splitlines()),
                                    "%r not in %s" % (line, out))

    def test_offscreen_needs_a_run_that_ends_by_itself(self):
        refusal = ("-offscreen: only a -bench, -shot or -passes run draws without a window; "
                   "the run does not start.")
        for args in (["-offscreen"], ["-o", "-keys", "s"], ["-seed", "4", "-offscreen"]):
            with self.subTest(args=args):
                code, out, err = run(args)
                self.assertEqual((code, err.splitlines()), (1, [refusal]), out)

    def test_a_window_still_needs_a_display(self):
        code, _, err = run(["-seed", "7"])
        self.assertEqual(code, 1)
        self.assertIn("failed to open display", err)


# (name, options): the states of the picture tables, at a small size, and
# the frame-rate text (a fixed-step run shows its step's rate).
PAIRS = [
    ("default", []),
    ("shadows off", ["-keys", "s"]),
    ("help", ["-keys", "h"]),
    ("light 0 view", ["-keys", "e"]),
    ("parallel lights, one light", ["-keys", "1l"]),
    ("map view, four lights", ["-maps", "-keys", "4"]),
    ("map view, depth maps", ["-depth", "-keys", "m"]),
    ("depth maps", ["-depth"]),
    ("shader passes", ["-glsl", "-keys", "4"]),
    ("shader passes, depth maps", ["-glsl", "-depth"]),
    ("single-buffered", ["-SINGLE"]),
    ("frame-rate text", ["-FPS", "-keys", "4"]),
    ("larger than the default screen", ["-w", "1400", "-h", "300"]),
]
COMMON = ["-seed", "22", "-bench", "40"]
SIZE = ["-w", "320", "-h", "320"]


class WindowPairTest(harness.ProgramTest):
    """Each state drawn in a window on Xvfb and off-screen."""

    @classmethod
    def setUpClass(cls):
        super(harness.ProgramTest, cls).setUpClass()
        cls.server = harness.XServer(width=1600, height=1200).start()

    def picture(self, args, display):
        shot = self.folder.next()
        size = [] if "-w" in args else SIZE
        code, out, err = run(args + size + COMMON + ["-shot", shot], display)
        self.assertEqual((code, err), (0, ""), (args, out))
        with open(shot, "rb") as picture:
            return picture.read()

    def test_glut_display_option_is_a_display_too(self):
        # DISPLAY unset, GLUT's -display names one: the run draws in a window there.
        self.folder = Folder(self)
        shot = self.folder.next()
        code, out, err = run(["-display", self.display, "-seed", "7", "-w", "64", "-h", "64",
                              "-shot", shot])
        self.assertEqual((code, err), (0, ""), out)
        self.assertNotIn(NO_DISPLAY_LINE, out)

    def test_the_frame_steps_are_the_windows_too(self):
        # -passes writes the frame step by step; off-screen, the same files.
        folder = Folder(self)
        steps = {}
        for display in (self.display, harness.NO_DISPLAY):
            path = os.path.join(folder.path, "steps-%s" % (display is harness.NO_DISPLAY))
            code, out, err = run(["-seed", "7", "-w", "160", "-h", "160", "-bench", "20",
                                  "-keys", "4", "-passes", path], display)
            self.assertEqual((code, err), (0, ""), out)
            steps[display] = {name: open(os.path.join(path, name), "rb").read()
                              for name in sorted(os.listdir(path))}
        windowed, offscreen = steps.values()
        self.assertGreater(len(windowed), 4)
        self.assertEqual(list(windowed), list(offscreen))
        for name in windowed:
            self.assertEqual(windowed[name], offscreen[name], name)

    def test_the_window_and_the_offscreen_surface_draw_the_same_picture(self):
        self.folder = Folder(self)
        runs = [(args, display) for _, args in PAIRS
                for display in (self.display, harness.NO_DISPLAY)]
        with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
            pictures = list(pool.map(lambda r: self.picture(*r), runs))
        for index, (name, _) in enumerate(PAIRS):
            with self.subTest(state=name):
                windowed, offscreen = pictures[2 * index:2 * index + 2]
                self.assertEqual(windowed, offscreen, "window and off-screen differ")
        # Blank or frozen pictures would pass as pairs: the states differ
        # (single-buffered draws the default picture).
        self.assertEqual(len(set(pictures[::2])), len(PAIRS) - 1)


if __name__ == "__main__":
    unittest.main()
