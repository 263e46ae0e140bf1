"""Runs a user can repeat: -seed, -keys, -shot, -bench and key W. The same
seed, keys and size give the same picture, pixel for pixel; a benchmark
prints its one line; W saves what the window shows."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import harness
import probes

IMAGES = ["spot.ppm", "spot2.ppm", "object.ppm", "floor.ppm", "floor.pgm", "help.ppm"]
SIZE = ["-w", "320", "-h", "240"]
BENCH_LINE = (r"^bench: (\d+) frames (\d+)x(\d+) in (\d+\.\d\d) s: (\d+\.\d\d) FPS; "
              r"frame ms min (\d+\.\d) median (\d+\.\d) p95 (\d+\.\d) max (\d+\.\d); "
              r"CPU (\d+\.\d) s$")
# Fixed-step runs end by themselves; a loaded machine draws slowly.
RUN_TIMEOUT = 120


def read_png(path, bits=8):
    """The PNG file as a probes.Image, decoded by ImageMagick, not by us."""
    done = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          timeout=probes.COMMAND_TIMEOUT, check=True)
    return probes.parse_ppm(done.stdout, bits)


def identify(path):
    """ImageMagick's reading of the file: format, size, depth."""
    return subprocess.run(["identify", "-format", "%m %wx%h %z", path], capture_output=True,
                          text=True, timeout=probes.COMMAND_TIMEOUT, check=True).stdout


class RepeatableRunTest(harness.ProgramTest):
    def setUp(self):
        # A folder of its own with the images in it: the pictures land here.
        self.folder = tempfile.mkdtemp(prefix="tarnwick-runs-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        data = os.environ["TARNWICK_DATA"]
        for name in IMAGES:
            os.symlink(os.path.join(data, name), os.path.join(self.folder, name))

    def run_to_end(self, args):
        """Runs the program until it ends by itself; (exit code, stdout)."""
        with self.program(args, cwd=self.folder) as program:
            code = program.wait_exit(RUN_TIMEOUT)
            self.assertEqual(program.stderr_text(), "")
            return code, program.stdout_text()

    def shot(self, name, args):
        path = os.path.join(self.folder, name)
        code, out = self.run_to_end(args + SIZE + ["-shot", path])
        self.assertEqual(code, 0, out)
        self.assertTrue(os.path.getsize(path) > 0)
        return path, out

    def test_seed_and_keys_make_the_same_picture_again(self):
        first, out = self.shot("a.png", ["-seed", "7", "-keys", "1e"])
        # One line after the capability report and its empty line, before the
        # images load.
        self.assertRegex(out, r"is supported\.\n\nScene seed: 7\n")
        self.assertLess(out.index("Scene seed: 7"), out.index("Loading"))
        self.assertEqual(identify(first), "PNG 320x240 8")
        second, _ = self.shot("b.png", ["-seed", "7", "-keys", "1e"])
        with open(first, "rb") as a, open(second, "rb") as b:
            self.assertEqual(a.read(), b.read(), "two runs with seed 7 differ")
        picture = read_png(first)
        # The view from light 0 fills the picture; nothing of it is blank.
        self.assertGreater(sum(1 for red in picture.channel(0) if red > 8), 320 * 240 // 10)
        for name, args in [("seed.png", ["-seed", "8", "-keys", "1e"]),
                           ("keys.png", ["-seed", "7", "-keys", "1"])]:
            with self.subTest(args=args):
                other, _ = self.shot(name, args)
                self.assertGreater(probes.differing_pixels(read_png(other), picture), 100)

    def test_the_frame_rate_text_repeats(self):
        # A fixed-step run shows the rate of its step from the first frame on,
        # before the once-a-second timer has ticked (3 frames end before it)
        # and whenever it ticks.
        plain, _ = self.shot("plain.png", ["-seed", "7", "-bench", "3"])
        shown = [self.shot(name, ["-seed", "7", "-bench", frames, "-keys", "O"])[0]
                 for name, frames in (("o1.png", "3"), ("o2.png", "3"), ("long1.png", "150"),
                                      ("long2.png", "150"))]
        for first, second in (shown[:2], shown[2:]):
            with open(first, "rb") as a, open(second, "rb") as b:
                self.assertEqual(a.read(), b.read(), "%s and %s differ" % (first, second))
        self.assertGreater(probes.differing_pixels(read_png(shown[0]), read_png(plain)), 20)

    def test_an_unseeded_run_tells_the_seed_that_repeats_it(self):
        first, out = self.shot("clock.png", [])
        seed = re.search(r"^Scene seed: (\d+)$", out, re.M)
        self.assertIsNotNone(seed, out)
        again, _ = self.shot("again.png", ["-seed", seed.group(1)])
        with open(first, "rb") as a, open(again, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_bench_prints_its_line_and_exits_0(self):
        csv = os.path.join(self.folder, "frames.csv")
        code, out = self.run_to_end(["-bench", "30", "-seed", "3", "-csv", csv] + SIZE)
        self.assertEqual(code, 0, out)
        lines = [line for line in out.splitlines() if line.startswith("bench:")]
        self.assertEqual(len(lines), 1, out)
        match = re.match(BENCH_LINE, lines[0])
        self.assertIsNotNone(match, lines[0])
        frames, width, height = (int(match.group(i)) for i in (1, 2, 3))
        self.assertEqual((frames, width, height), (30, 320, 240))
        seconds, fps = float(match.group(4)), float(match.group(5))
        low, median, p95, high = (float(match.group(i)) for i in (6, 7, 8, 9))
        self.assertLessEqual(low, median)
        self.assertLessEqual(median, p95)
        self.assertLessEqual(p95, high)
        self.assertAlmostEqual(fps, 30 / seconds, delta=fps * 0.02 + 0.01)
        with open(csv) as table:
            rows = table.read().splitlines()
        self.assertEqual(rows[0], "frame,ms")
        times = [float(row.split(",")[1]) for row in rows[1:]]
        self.assertEqual([int(row.split(",")[0]) for row in rows[1:]], list(range(1, 31)))
        self.assertAlmostEqual(sum(times) / 1000, seconds, delta=0.01)
        # The line rounds to 0.1 ms and the table to 0.001 ms, each from the
        # same time: they may differ by half of each step.
        self.assertAlmostEqual(max(times), high, delta=0.05 + 0.0005 + 1e-9)

    def test_start_up_keys_act_as_typed_in_a_window_that_stays(self):
        program = self.start(["-keys", "3p"] + SIZE, cwd=self.folder)
        window = program.wait_for_window(timeout=30)
        # The last key's message; the run goes on until Esc.
        harness.wait_for_title(window, r"^Pause!!$", self.display, timeout=30)
        self.quit(program, window)

    def test_key_w_saves_what_the_window_shows(self):
        # Paused, so the window holds still while it is grabbed.
        program = self.start(["-keys", "p"] + SIZE, cwd=self.folder)
        window = program.wait_for_window(timeout=30)
        # Without a window manager the window starts at -1, -1, its top row and
        # left column off the screen where a grab cannot see them.
        harness.x_tool(["xdotool", "windowmove", str(window), "0", "0"], self.display)
        harness.wait_for_title(window, r" FPS ", self.display, timeout=30)
        # The eye eases toward its distance frame by frame, slowly on a loaded
        # machine: wait until two grabs agree before saving.
        previous = self.capture(window)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            time.sleep(0.3)
            current = self.capture(window)
            if probes.differing_pixels(previous, current) == 0:
                break
            previous = current
        for number in (1, 2):
            name = "tarnwick-%04d.png" % number
            harness.send_key(window, "w" if number == 1 else "W", self.display)
            harness.wait_for_title(window, r"^Saved %s\.$" % re.escape(name), self.display,
                                   timeout=30)
            path = os.path.join(self.folder, name)
            self.assertEqual(identify(path), "PNG 320x240 8")
        saved = read_png(os.path.join(self.folder, "tarnwick-0002.png"))
        shown = self.capture(window)
        # The window held still before the keys; a few pixels of slack remain.
        self.assertLess(probes.differing_pixels(saved, shown), 320 * 240 // 100)
        self.assertGreater(sum(1 for red in saved.channel(0) if red > 8), 320 * 240 // 20)
        self.quit(program, window)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)
