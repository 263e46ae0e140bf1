"""The summary scripts/test ends with: each stage's counts from its ctest log,
added up for the overall line, and a long build's progress lines. lib.sh's
helpers run in bash on small logs; a fake cmake stands in for the build."""

import pathlib
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def bash(script, env=None):
    done = subprocess.run(["bash", "-c", 'source "%s/scripts/lib.sh"\n%s' % (ROOT, script)],
                          capture_output=True, text=True, timeout=30, env=env)
    return done.returncode, done.stdout


class SummaryTest(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="summary-"))
        self.addCleanup(shutil.rmtree, self.dir)

    def test_stage_lines_and_overall_counts(self):
        logs = {
            "all.log": "noise\n100% tests passed, 0 tests failed out of 93\n\nTotal Test time\n",
            "some.log": "97% tests passed, 3 tests failed out of 100\n",
            "one.log": "0% tests passed, 1 test failed out of 1\n",
            "none.log": "the build broke\n",
        }
        for name, text in logs.items():
            (self.dir / name).write_text(text)
        code, out = bash(
            'passedCount=0; failedCount=0; summaries=()\n'
            'for log in all some one none; do ctestSummary "$log" "%s/$log.log"; done\n'
            'printf "%%s\\n" "${summaries[@]}"; echo "$passedCount passed, $failedCount failed"'
            % self.dir)
        self.assertEqual(code, 0)
        self.assertEqual(out.splitlines(), [
            "all: 93 passed, 0 failed of 93",
            "some: 97 passed, 3 failed of 100",
            "one: 0 passed, 1 failed of 1",
            "none: no test count (see %s/none.log)" % self.dir,
            # A stage without a count is one failure.
            "190 passed, 5 failed",
        ])

    def test_build_progress_every_tenth_and_its_status(self):
        bin_dir = self.dir / "bin"
        bin_dir.mkdir()
        steps = "".join("echo '[%3d%%] Building x%d.o'\n" % (p, p)
                        for p in (1, 5, 12, 19, 55, 100))
        for status in (0, 2):
            with self.subTest(status=status):
                cmake = bin_dir / "cmake"
                cmake.write_text("#!/bin/sh\n%secho done\nexit %d\n" % (steps, status))
                cmake.chmod(0o755)
                code, out = bash('PATH="%s:$PATH" buildWithProgress "%s" Build'
                                 % (bin_dir, self.dir))
                self.assertEqual(code, status)
                self.assertEqual(out.splitlines(),
                                 ["Build: 1%", "Build: 12%", "Build: 55%", "Build: 100%"])
                self.assertIn("done", (self.dir / "build.log").read_text())


if __name__ == "__main__":
    unittest.main()
