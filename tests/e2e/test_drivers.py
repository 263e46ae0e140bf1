"""The default picture on the driver under test (TARNWICK_DRIVER: llvmpipe,
zink or softpipe; scripts/test runs this module once per driver) against
llvmpipe's default picture of the same seeded state: nearly every pixel
within 3 levels, and the shadows in the same places. Also the start-up line
that says how this driver's index test is drawn, the same in a window too
small for the index test's probe."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness
import probes

DRIVER = os.environ.get("TARNWICK_DRIVER", "llvmpipe")
# softpipe draws slowly: a smaller window, fewer frames and fewer states
# there, unless TARNWICK_DRIVER_FULL=1 asks for the whole table at 320x240
# (scripts/driver-figures).
FULL = os.environ.get("TARNWICK_DRIVER_FULL") == "1"
SLOW = DRIVER == "softpipe" and not FULL
SIZE = (160, 120) if SLOW else (320, 240)
FRAMES = "4" if DRIVER == "softpipe" else "12"
# (name, arguments) of the seeded states; softpipe takes the first three.
STATES = [
    ("default", []),
    ("four lights", ["-keys", "4"]),
    ("parallel lights", ["-keys", "l"]),
    ("gloss off", ["-keys", "g"]),
    ("light view", ["-keys", "e"]),
    ("reflection off", ["-keys", "r"]),
    ("depth maps", ["-depth"]),
    # Keys a and A: each bias lights what llvmpipe lights there, 0 (one a)
    # breaking the comparison as it does on llvmpipe.
    ("bias up", ["-keys", "a"]),
    ("bias up twice", ["-keys", "aa"]),
    ("bias down", ["-keys", "A"]),
    ("bias down twice", ["-keys", "AA"]),
]
if SLOW:
    STATES = STATES[:3]
PREFIX = "The index test of this driver works in floating point: "
LINES = {"llvmpipe": None, "zink": "index steps of 1/255 make it exact.",
         "softpipe": "index steps of 1/255 make it exact."}
LEVELS = 3
# A pixel is in shadow where switching shadows off (key S) brightens it by
# more than this; the shadows of two drivers match where these sets do.
SHADOW_STEP = 24


def driver_env(driver):
    env = {"GALLIUM_DRIVER": driver}
    if driver == "zink":
        env["LIBGL_ALWAYS_SOFTWARE"] = "1"
    return env


def read_png(path):
    done = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          timeout=probes.COMMAND_TIMEOUT, check=True)
    return probes.parse_ppm(done.stdout)


def shadowed(lit, unshadowed):
    """Indices of the pixels that shadows darken."""
    a, b = lit.data, unshadowed.data
    return {i // 3 for i in range(0, len(a), 3)
            if sum(b[i:i + 3]) - sum(a[i:i + 3]) > 3 * SHADOW_STEP}


class DriverPictureTest(harness.ProgramTest):
    window = False

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarnwick-drivers-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        # zink wants a runtime folder of its own.
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        data = os.environ["TARNWICK_DATA"]
        for name in os.listdir(data):
            os.symlink(os.path.join(data, name), os.path.join(self.folder, name))

    def run_seeded(self, driver, size, frames, args):
        """The console output of a seeded benchmark run on driver."""
        env = driver_env(driver)
        env["XDG_RUNTIME_DIR"] = self.runtime
        if driver != "zink":
            env["LIBGL_ALWAYS_SOFTWARE"] = ""
        command = ["-seed", "7", "-w", str(size[0]), "-h", str(size[1]), "-bench", frames] + args
        with self.program(command, cwd=self.folder, env=env) as program:
            self.assertEqual(program.wait_exit(240), 0, program.stderr_text())
            return program.stdout_text()

    def shot(self, driver, args, name="shot.png"):
        path = os.path.join(self.folder, name)
        output = self.run_seeded(driver, SIZE, FRAMES, ["-shot", path] + args)
        return read_png(path), output

    def test_the_start_up_line_names_the_choice(self):
        _, output = self.shot(DRIVER, [])
        said = [line[len(PREFIX):] for line in output.splitlines() if line.startswith(PREFIX)]
        expected = LINES.get(DRIVER)
        self.assertEqual(said, [expected] if expected else [], output)
        # After the specified report: the seed line comes first.
        if expected:
            self.assertLess(output.index("Scene seed: 7"), output.index(PREFIX))

    def test_a_window_smaller_than_the_probe_starts_up_alike(self):
        # The index test's probe draws 16 x 10 pixels: in a smaller window
        # it must still find what it finds in a larger one.
        def start_up(size):
            output = self.run_seeded(DRIVER, size, FRAMES, [])
            return [line for line in output.splitlines() if not line.startswith("bench:")]

        expected = start_up(SIZE)
        for size in [(8, 6), (15, 120), (160, 6)]:
            with self.subTest(size=size):
                self.assertEqual(start_up(size), expected)

    def test_every_state_matches_llvmpipe(self):
        if DRIVER == "llvmpipe":
            self.skipTest("the reference driver itself")
        pixels = SIZE[0] * SIZE[1]
        for name, args in STATES:
            with self.subTest(state=name):
                mine, _ = self.shot(DRIVER, args)
                reference, _ = self.shot("llvmpipe", args)
                apart = probes.differing_pixels(mine, reference, LEVELS)
                keys = args[1] if args[:1] == ["-keys"] else ""
                rest = args if args[:1] != ["-keys"] else []
                mine_off, _ = self.shot(DRIVER, rest + ["-keys", keys + "S"])
                reference_off, _ = self.shot("llvmpipe", rest + ["-keys", keys + "S"])
                ours = shadowed(mine, mine_off)
                theirs = shadowed(reference, reference_off)
                moved = len(ours ^ theirs)
                print("%s, %s: %d of %d pixels more than %d levels apart (%.2f %%); "
                      "shadowed %d here, %d on llvmpipe, %d not shared"
                      % (DRIVER, name, apart, pixels, LEVELS, 100.0 * apart / pixels,
                         len(ours), len(theirs), moved))
                self.assertLessEqual(apart, pixels // 100)
                self.assertGreater(len(theirs), pixels // 200, "llvmpipe shows no shadow")
                self.assertLessEqual(moved, max(len(theirs) // 10, pixels // 500))


if __name__ == "__main__":
    unittest.main()
