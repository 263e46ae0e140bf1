"""scripts/run names a picture only when the run wrote it, and adds its own
-shot only when the user gave neither -shot nor -passes. A stand-in program
(it writes the first -shot it is given and a -passes folder's sheet unless
told -help, refuses -bench 0) and a CMake that builds nothing take the place
of the real ones."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]

PROGRAM = r"""#!/bin/bash
echo "$@" >> "$FAKE_LOG"
shot=""
passes=""
while [ $# -gt 0 ]; do
  case "$1" in
    -help) exit 0 ;;
    -bench) [ "$2" = 0 ] && exit 1 ;;
    -sh|-sho|-shot) [ -z "$shot" ] && shot="$2" ;;
    -pa|-pas|-pass|-passe|-passes) passes="$2" ;;
  esac
  shift
done
if [ -n "$passes" ]; then
  case "$passes" in /*) ;; *) passes="$TARNWICK_START_DIR/$passes" ;; esac
  mkdir -p "$passes" && echo sheet > "$passes/sheet.png"
fi
[ -z "$shot" ] && exit 0
case "$shot" in /*) ;; *) shot="$TARNWICK_START_DIR/$shot" ;; esac
echo picture > "$shot"
"""


class RunPicturesTest(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="run-pictures-"))
        self.addCleanup(shutil.rmtree, self.dir)
        for folder in ("bin", "build", "home"):
            (self.dir / folder).mkdir()
        cmake = self.dir / "bin" / "cmake"
        cmake.write_text("#!/bin/sh\nexit 0\n")
        program = self.dir / "build" / "tarnwick"
        program.write_text(PROGRAM)
        for path in (cmake, program):
            path.chmod(0o755)
        self.log = self.dir / "log"

    def run_script(self, args, env=None):
        environment = dict(os.environ, PATH="%s:%s" % (self.dir / "bin", os.environ["PATH"]),
                           TARNWICK_SKIP_INSTALL="1", TARNWICK_BUILD_DIR=str(self.dir / "build"),
                           FAKE_LOG=str(self.log), **(env or {}))
        environment.pop("DISPLAY", None)
        done = subprocess.run([str(ROOT / "scripts" / "run")] + args, cwd=self.dir / "home",
                              env=environment, capture_output=True, text=True, timeout=30)
        screenshots = [line for line in done.stdout.splitlines()
                       if line.startswith(("Screenshot:", "Handout:"))]
        given = self.log.read_text().splitlines()[-1].split()
        return done.returncode, screenshots, given

    def test_a_picture_is_named_only_when_written(self):
        own = str(self.dir / "own.png")
        mine = str(self.dir / "home" / "mine.png")
        handout = str(self.dir / "home" / "ho")
        cases = [
            (["-help"], 0, []),
            (["-bench", "0"], 1, []),
            (["-seed", "7", "-shot", "mine.png"], 0, ["Screenshot: " + mine]),
            (["-seed", "7"], 0, ["Screenshot: " + own]),
            (["-seed", "7", "-pa", "ho"], 0, ["Handout: " + handout]),
            (["-passes", "ho", "-shot", "mine.png"], 0,
             ["Screenshot: " + mine, "Handout: " + handout]),
        ]
        for args, code, lines in cases:
            with self.subTest(args=args):
                for path in (own, mine):
                    if os.path.exists(path):
                        os.remove(path)
                shutil.rmtree(handout, ignore_errors=True)
                status, screenshots, given = self.run_script(args, {"TARNWICK_RUN_SHOT": own})
                self.assertEqual(status, code)
                self.assertEqual(screenshots, lines)
                # The run's own -shot only when the user gave neither.
                asked = "-shot" in args or "-pa" in args or "-passes" in args
                self.assertEqual(given.count("-shot"), 1 if "-shot" in args or not asked else 0)
                self.assertEqual(own in given, not asked)

    def test_an_old_picture_at_the_path_is_not_named(self):
        mine = self.dir / "home" / "mine.png"
        mine.write_text("old")
        status, screenshots, given = self.run_script(["-bench", "0", "-shot", "mine.png"])
        self.assertEqual((status, screenshots), (1, []))


if __name__ == "__main__":
    unittest.main()
