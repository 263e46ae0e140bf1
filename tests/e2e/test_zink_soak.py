"""A long fixed-function run on zink (TARNWICK_DRIVER=zink, the zink stage
of scripts/test) must not pile up memory in the driver: the peak resident
memory of a 450-frame run against that of a 150-frame one, both past the
eye's approach (frame 136), where the still view's kept floor sample and
the programs that fill and read it are made once. A display list
mixing triangle strips with separate triangles made every frame leave about
0.4 MiB behind on zink (and take longer), and any other list call a few
KiB, so there the scene is drawn without calling its lists. Zink over
lavapipe also leaves frame after frame undrawn and then draws them all at
once, holding their memory meanwhile, unless a pixel of each frame is
read. The other drivers are not run here (test_soak holds the
default driver's memory)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import harness

DRIVER = os.environ.get("TARNWICK_DRIVER", "llvmpipe")
SIZE = ("160", "120")
SHORT, LONG = 150, 450
# Under 1 MiB more after the 300 frames between; with the frames left to
# pile up, 9 to 14 MiB; with the lists called too, about 21 MiB; with strips
# and triangles mixed in them, over 100 MiB.
ALLOWED_GROWTH_KIB = 4 * 1024
NOTICE = ("On zink, display lists slow down at every call: the scene is drawn without "
          "them, the spheres' strips as triangles.")
RUN_TIMEOUT = 240


def run(frames, cwd, runtime, display):
    """Exit code, standard output and peak resident KiB of one run."""
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="zink",
               XDG_RUNTIME_DIR=runtime, DISPLAY=display)
    command = [os.environ["TARNWICK_EXE"], "-seed", "7", "-w", SIZE[0], "-h", SIZE[1],
               "-bench", str(frames)]
    with tempfile.TemporaryFile() as out:
        process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + RUN_TIMEOUT
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                process.kill()
                os.wait4(process.pid, 0)
                raise AssertionError("%d frames took over %d s" % (frames, RUN_TIMEOUT))
            time.sleep(0.1)
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        return process.returncode, out.read().decode(errors="replace"), usage.ru_maxrss


@unittest.skipUnless(DRIVER == "zink", "the zink stage runs this")
class ZinkSoakTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = harness.XServer().start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarnwick-zink-soak-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        data = os.environ["TARNWICK_DATA"]
        for name in os.listdir(data):
            os.symlink(os.path.join(data, name), os.path.join(self.folder, name))

    def test_a_long_run_keeps_its_memory_and_says_why(self):
        code, short_out, short_peak = run(SHORT, self.folder, self.runtime, self.server.display)
        self.assertEqual(code, 0, short_out)
        code, long_out, long_peak = run(LONG, self.folder, self.runtime, self.server.display)
        self.assertEqual(code, 0, long_out)
        print("peak KiB after %d frames %d, after %d frames %d"
              % (SHORT, short_peak, LONG, long_peak), file=sys.stderr)
        self.assertLessEqual(long_peak - short_peak, ALLOWED_GROWTH_KIB)
        # The other way to the same picture is named, once.
        self.assertEqual(long_out.splitlines().count(NOTICE), 1, long_out)


if __name__ == "__main__":
    unittest.main()
