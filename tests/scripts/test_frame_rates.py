"""bench/frame_rates.py's own parts: it reads the program's bench line in
the documented format, counts the CPUs of a taskset list it is given and
warns of a load above the CPUs; scripts/bench --help prints at once."""

import os
import pathlib
import sys
import subprocess
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench"))
import frame_rates  # noqa: E402

EXAMPLE = ("bench: 600 frames 1024x768 in 12.41 s: 48.35 FPS; frame ms min 18.2 median 20.4 "
           "p95 23.9 max 41.0; CPU 23.1 s")


class FrameRatesTest(unittest.TestCase):
    def test_reads_every_field_of_the_bench_line_among_other_output(self):
        out = "Scene seed: 7\nLoading ... \"help.ppm\".\n%s\n" % EXAMPLE
        fields = frame_rates.BENCH_LINE.search(out).groupdict()
        self.assertEqual(fields, {"frames": "600", "size": "1024x768", "seconds": "12.41",
                                  "fps": "48.35", "min": "18.2", "median": "20.4",
                                  "p95": "23.9", "max": "41.0", "cpu": "23.1"})
        # A line in another order or with a field missing is not taken.
        self.assertIsNone(frame_rates.BENCH_LINE.search(EXAMPLE.replace(" p95 23.9", "")))

    def test_cpu_lists(self):
        for cpus, count in [("0,1", 2), ("3", 1), ("4-7", 4), ("0,2-3,8", 4), ("", 0)]:
            with self.subTest(cpus=cpus):
                self.assertEqual(frame_rates.cpu_count(cpus), count)
        # The default pins to CPUs this process may use, not to fixed numbers.
        default = frame_rates.default_cpus().split(",")
        allowed = os.sched_getaffinity(0)
        self.assertEqual(len(default), min(2, len(allowed)))
        self.assertTrue(all(int(cpu) in allowed for cpu in default))


    def test_load_warning_above_the_cpus(self):
        for load, cpus, warned in [(1.5, 2, False), (2.0, 2, False), (2.01, 2, True),
                                   (40.0, 15, True)]:
            with self.subTest(load=load, cpus=cpus):
                warning = frame_rates.load_warning(load, cpus)
                self.assertEqual(warning is not None, warned)
                if warned:
                    self.assertIn("%.2f, above the %d CPUs" % (load, cpus), warning)

    def test_bench_help_prints_at_once_without_a_build(self):
        # Before the packages and the Release build, which take minutes.
        started = time.monotonic()
        done = subprocess.run(["bash", str(ROOT / "scripts" / "bench"), "--help"],
                              capture_output=True, text=True, timeout=30,
                              env=dict(os.environ, TARNWICK_SKIP_INSTALL=""))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(done.stdout.startswith("usage: frame_rates.py"), done.stdout[:100])
        self.assertNotIn("required", done.stdout)
        self.assertLess(time.monotonic() - started, 10)


if __name__ == "__main__":
    unittest.main()
