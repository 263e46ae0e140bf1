"""What scripts/run and scripts/test ask apt-get to install, with every
package reported missing: scripts/run only the program's packages (its
pictures are drawn off-screen, with no X server); scripts/test also the
tests' tools and the private X server. A fake dpkg, apt-get and xdpyinfo stand
in, and the fake install fails, so nothing is installed or built."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]

FAKES = {
    # Nothing is installed.
    "dpkg": "exit 1\n",
    # Records an install and refuses it, so the script stops there.
    "apt-get": 'if [ "$1" = update ]; then exit 0; fi\necho "$@" >> "$FAKE_LOG"\nexit 1\n',
    "sudo": 'exec "$@"\n',
    "xdpyinfo": "exit 0\n",
}
PROGRAM = {"build-essential", "cmake", "freeglut3-dev", "libglu1-mesa-dev", "libpng-dev",
           "libegl-dev", "libegl-mesa0"}
TESTS = {"libgtest-dev", "googletest", "libbenchmark-dev", "clang", "gdb", "man-db", "xdotool",
         "imagemagick", "python3"}


class RunPackagesTest(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="packages-"))
        self.addCleanup(shutil.rmtree, self.dir)
        (self.dir / "bin").mkdir()
        for name, body in FAKES.items():
            path = self.dir / "bin" / name
            path.write_text("#!/bin/sh\n" + body)
            path.chmod(0o755)

    def asked(self, script, env):
        log = self.dir / "log"
        if log.exists():
            log.unlink()
        full = {"PATH": "%s:%s" % (self.dir / "bin", os.environ.get("PATH", "")),
                "HOME": str(self.dir), "FAKE_LOG": str(log),
                "TARNWICK_BUILD_DIR": str(self.dir / "build")}
        full.update(env)
        run = subprocess.run([str(ROOT / "scripts" / script)], env=full, capture_output=True,
                             text=True, timeout=30)
        self.assertNotEqual(run.returncode, 0, "the refused install did not stop " + script)
        self.assertFalse((self.dir / "build").exists(), script + " went on to build")
        words = log.read_text().split() if log.exists() else []
        return set(w for w in words if not w.startswith("-") and w != "install")

    def test_run_installs_the_program_and_no_x_server(self):
        cases = [
            ({"DISPLAY": ":7"}, False),
            ({}, False),
            ({"DISPLAY": ":7", "TARNWICK_RUN_SHOT": "a.png"}, False),
            ({"DISPLAY": ":7", "TARNWICK_RUN_KEYS": "1"}, False),
        ]
        for env, private in cases:
            with self.subTest(env=env):
                asked = self.asked("run", env)
                self.assertLessEqual(PROGRAM, asked)
                self.assertEqual("xvfb" in asked, private, asked)
                self.assertEqual(asked & TESTS, set())

    def test_test_installs_the_tests_tools_too(self):
        asked = self.asked("test", {})
        self.assertLessEqual(PROGRAM | TESTS | {"xvfb"}, asked)


if __name__ == "__main__":
    unittest.main()
