"""Pictures of seeded runs: the program draws a fixed number of fixed steps
with its start-up keys and writes the last frame with -shot, then ends by
itself. The same seed, keys and size give the same picture, so a test that
compares pictures needs no live window, no pause and no settling."""

import concurrent.futures
import itertools
import os
import shutil
import subprocess
import tempfile

import harness
import probes

# A fixed-step run ends by itself; a loaded machine draws slowly.
RUN_TIMEOUT = 120
# Runs at a time: each is a software-rendered program with threads of its own.
PARALLEL = 3


def read_png(path):
    """The PNG file as a probes.Image, decoded by ImageMagick, not by us."""
    done = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          timeout=probes.COMMAND_TIMEOUT, check=True)
    return probes.parse_ppm(done.stdout)


class ShotTest(harness.ProgramTest):
    """Runs of the program that end with a picture, on the class's X server."""

    # Arguments every run of the class takes, before those of the run.
    common = []

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarnwick-shots-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self._numbers = itertools.count(1)

    def run_shot(self, args, keys=""):
        """(picture, stdout) of one run with args and the start-up keys."""
        path = os.path.join(self.folder, "%d.png" % next(self._numbers))
        args = self.common + list(args) + (["-keys", keys] if keys else []) + ["-shot", path]
        with self.program(args) as program:
            code = program.wait_exit(RUN_TIMEOUT)
            self.assertEqual((code, program.stderr_text()), (0, ""), args)
            return read_png(path), program.stdout_text()

    def shot(self, keys="", args=()):
        return self.run_shot(args, keys)[0]

    def shots(self, runs):
        """The pictures of several runs, each (keys, args), in their order;
        a few run at the same time."""
        with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
            return list(pool.map(lambda run: self.shot(*run), runs))
