"""Runs nobody watches end by themselves, and say what was wrong: missing,
empty or broken images, mistyped options, values a benchmark or picture run
cannot honour, window sides the screen or GLUT cannot draw, and where the
files of -shot, -csv and key W land (the folder the user started from, also
through the installed launcher)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import harness

IMAGES = harness.IMAGES
# Each of these runs ends within seconds; the limit only bounds a hang.
END_LIMIT = 60
UNKNOWN = 'Unknown option "%s" (tarnwick -help lists the options).'
UNKNOWN_WORD = 'Unknown word "%s" (tarnwick -help lists the options).'
NOT_STARTED = "; the run does not start."
AS_VALUE = " is an option (was the value left out?)"
BENCH_LINE = r"^bench: (\d+) frames (\d+)x(\d+) in "


class UnattendedRunTest(harness.ProgramTest):
    def folder(self, images=IMAGES):
        return self.image_folder("tarnwick-unattended-", images)

    def run_to_end(self, args, cwd, env=None):
        return super().run_to_end(args, cwd, END_LIMIT, env)

    def test_broken_images_end_the_run_with_the_reason(self):
        without = self.folder([])
        cases = [
            (None, "spot", "spot.ppm, spot.pgm, spot.pbm in %s: No such file or directory."),
            (b"", "floor.ppm", "floor.ppm in %s: not a PNM file."),
            (b"P6\n0 512\n255\n", "floor.ppm",
             "floor.ppm in %s: bad header (width 0, height 512, maxval 255)."),
        ]
        for content, name, reason in cases:
            for args in (["-bench", "5"], ["-shot", "e.png"]):
                with self.subTest(content=content, args=args):
                    cwd = without
                    if content is not None:
                        cwd = self.folder([n for n in IMAGES if n != "floor.ppm"])
                        with open(os.path.join(cwd, "floor.ppm"), "wb") as image:
                            image.write(content)
                    code, out, err = self.run_to_end(args, cwd)
                    self.assertEqual(code, 1, err)
                    self.assertEqual(err.splitlines(),
                                     ['Can\'t open file "%s" in path.' % name, reason % cwd])
                    self.assertFalse(os.path.exists(os.path.join(cwd, "e.png")))

    def test_a_short_image_loads_with_a_line(self):
        cwd = self.folder([n for n in IMAGES if n != "floor.ppm"])
        whole = os.path.join(os.environ["TARNWICK_DATA"], "floor.ppm")
        with open(whole, "rb") as image:
            head = image.read(1000)
        with open(os.path.join(cwd, "floor.ppm"), "wb") as image:
            image.write(head)
        code, out, err = self.run_to_end(["-bench", "3", "-w", "64", "-h", "64"], cwd)
        self.assertEqual(code, 0, err)
        # The built floor is 512 x 512 colour pixels after its header.
        samples = 512 * 512 * 3
        header = os.path.getsize(whole) - samples
        line = '"floor.ppm" is short: %d of its %d samples are missing and read as black.' % (
            samples - (1000 - header), samples)
        # Once for the floor, once for the gloss floor that reads it again.
        self.assertEqual(out.splitlines().count(line), 2, out)

    def test_values_an_unattended_run_cannot_honour(self):
        cwd = self.folder()
        cases = [
            (["-shto", "x.png", "-bench", "5"], [UNKNOWN % "-shto", UNKNOWN_WORD % "x.png"]),
            (["-bench", "5", "-foo"], UNKNOWN % "-foo"),
            (["-bench", "0"], '-bench: "0" is out of range (1 to 2147483647)' + NOT_STARTED),
            (["-bench", "many"], '-bench: "many" is not a whole number' + NOT_STARTED),
            (["-bench"], '-bench: no value after "-bench".'),
            (["-shot", "a.png", "-keys"], '-keys: no value after "-keys".'),
            (["-shot", "a.png", "-keys", "1\x1b"],
             "-keys: Esc ends the run after the first frame, before frame 60 is done"
             + NOT_STARTED),
            (["-shot", os.path.join(cwd, "none", "a.png")],
             '-shot: can\'t write "%s" (No such file or directory)%s'
             % (os.path.join(cwd, "none", "a.png"), NOT_STARTED)),
            (["-shot", cwd], '-shot: can\'t write "%s" (a folder)%s' % (cwd, NOT_STARTED)),
            (["-csv", "t.csv"], "-csv: the frame times come from -bench N" + NOT_STARTED),
            (["-bench", "5", "-w"], '-width: no value after "-w".'),
            (["-shot", "a.png", "-seed"], '-seed: no value after "-seed".'),
            # -shot swallowed as a value still asks for a run nobody watches.
            (["-t", "-shot", "a.png"], ['-title: "-shot"' + AS_VALUE + NOT_STARTED,
                                        UNKNOWN_WORD % "a.png"]),
            (["-k", "-shot", "a.png"], ['-keys: "-shot"' + AS_VALUE + NOT_STARTED,
                                        UNKNOWN_WORD % "a.png"]),
            (["-", "-shot", "a.png"], [UNKNOWN_WORD % "a.png"]),
            (["-t", "-shot"], ['-title: "-shot"' + AS_VALUE + NOT_STARTED]),
            (["-shot", "-csv", "a.png"], ['-shot: "-csv"' + AS_VALUE + NOT_STARTED,
                                          UNKNOWN_WORD % "a.png"]),
            # Every left-over word its line.
            (["-seed", "7", "aa", "bb", "cc", "dd", "ee", "-shot", "a.png"],
             [UNKNOWN_WORD % word for word in ("aa", "bb", "cc", "dd", "ee")]),
        ]
        for args, line in cases:
            with self.subTest(args=args):
                code, out, err = self.run_to_end(args, cwd)
                self.assertEqual(code, 1, out + err)
                self.assertEqual(err.splitlines(), line if isinstance(line, list) else [line])
                # Refused before a window is made or an image loaded.
                self.assertNotIn("Loading", out)
                self.assertFalse(os.path.exists(os.path.join(cwd, "a.png")))

    def test_interactive_runs_name_the_words_and_run_on(self):
        cwd = self.folder()
        cases = [
            (["-bnech", "100"], [UNKNOWN % "-bnech", UNKNOWN_WORD % "100"]),
            (["-foo", "-m", "100"], [UNKNOWN % "-foo", UNKNOWN % "-m", UNKNOWN_WORD % "100"]),
            (["-w"], ['-width: no value after "-w".']),
            (["-seed"], ['-seed: no value after "-seed".']),
        ]
        for args, lines in cases:
            with self.subTest(args=args):
                with self.program(args, cwd=cwd) as program:
                    window = program.wait_for_window(timeout=30)
                    self.assertEqual(program.stderr_text().splitlines(), lines)
                    self.quit(program, window)

    def test_sides_the_screen_or_glut_cannot_draw(self):
        cwd = self.folder()
        # The private screen is 1280 x 1024.
        cases = [
            (["-w", "16384", "-h", "16384", "-bench", "1"], (1280, 1024),
             ["-width: 16384 is larger than the screen (1280); 1280 is used.",
              "-height: 16384 is larger than the screen (1024); 1024 is used."]),
            (["-w", "1", "-h", "1", "-bench", "3"], (2, 2),
             ["-width: 1 is a side GLUT never draws; 2 is used.",
              "-height: 1 is a side GLUT never draws; 2 is used."]),
            (["-w", "1", "-h", "100", "-bench", "3"], (2, 100),
             ["-width: 1 is a side GLUT never draws; 2 is used."]),
            (["-w", "100", "-h", "1", "-bench", "3"], (100, 2),
             ["-height: 1 is a side GLUT never draws; 2 is used."]),
        ]
        for args, size, lines in cases:
            with self.subTest(args=args):
                shot = os.path.join(cwd, "x.png")
                code, out, err = self.run_to_end(args + ["-shot", shot], cwd)
                self.assertEqual(code, 0, err)
                for line in lines:
                    self.assertIn(line, out.splitlines())
                bench = [l for l in out.splitlines() if l.startswith("bench:")]
                self.assertEqual(len(bench), 1, out)
                told = re.match(BENCH_LINE, bench[0])
                self.assertEqual((int(told.group(2)), int(told.group(3))), size)
                self.assertEqual(harness.png_size(shot), size)
                os.remove(shot)

    def test_files_land_in_the_folder_the_user_started_from(self):
        images = self.folder()
        user = self.folder([])
        env = {"TARNWICK_START_DIR": user}
        code, out, err = self.run_to_end(
            ["-seed", "7", "-bench", "3", "-shot", "a.png", "-csv", "t.csv", "-w", "64", "-h",
             "64"], images, env)
        self.assertEqual(code, 0, err)
        for name in ("a.png", "t.csv"):
            self.assertTrue(os.path.exists(os.path.join(user, name)), name)
            self.assertFalse(os.path.exists(os.path.join(images, name)), name)
        # Key W: the console names the whole path, the title the file.
        with self.program(["-keys", "pw", "-w", "64", "-h", "64"], cwd=images,
                          env=env) as program:
            window = program.wait_for_window(timeout=30)
            saved = os.path.join(user, "tarnwick-0001.png")
            program.wait_for_output(r"^Saved %s\.$" % re.escape(saved), timeout=30)
            self.assertEqual(harness.png_size(saved), (64, 64))
            self.assertFalse(os.path.exists(os.path.join(images, "tarnwick-0001.png")))
            self.quit(program, window)

    def test_k_under_the_shader_passes_names_them(self):
        with self.program(["-glsl", "-keys", "k"], cwd=self.folder()) as program:
            window = program.wait_for_window(timeout=30)
            harness.wait_for_title(window,
                                   r"^Depth Shadow Maps Need the Fixed-Function Passes \(J\)\.$",
                                   self.display, timeout=30)
            self.quit(program, window)


class InstalledLauncherTest(harness.ProgramTest):
    def test_pictures_land_where_the_launcher_was_started(self):
        build = os.environ["TARNWICK_BUILD"]
        prefix = tempfile.mkdtemp(prefix="tarnwick-prefix-")
        self.addCleanup(shutil.rmtree, prefix, True)
        done = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        home = tempfile.mkdtemp(prefix="tarnwick-home-")
        self.addCleanup(shutil.rmtree, home, True)
        launcher = os.path.join(prefix, "bin", "tarnwick")
        with self.program(["-seed", "7", "-keys", "1", "-shot", "a.png", "-w", "64", "-h", "64"],
                          cwd=home, exe=launcher) as program:
            self.assertEqual(program.wait_exit(END_LIMIT), 0, program.stderr_text())
        self.assertEqual(harness.png_size(os.path.join(home, "a.png")), (64, 64))
        self.assertFalse(os.path.exists(os.path.join(prefix, "share", "tarnwick", "a.png")))
        # Started from a folder that was deleted: said so, nothing written anywhere.
        gone = tempfile.mkdtemp(prefix="tarnwick-gone-")
        done = subprocess.run(["sh", "-c", 'cd "$1" && rmdir "$1" && exec "$2" -shot b.png',
                               "sh", gone, launcher], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True, text=True, timeout=END_LIMIT)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("tarnwick: the folder it was started from is gone; start it from one "
                      "that exists.", done.stderr.splitlines())
        self.assertFalse(os.path.exists(os.path.join(prefix, "share", "tarnwick", "b.png")))


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
