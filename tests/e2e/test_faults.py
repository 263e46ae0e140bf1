"""Faults around the files a run writes and reads: a write that fails part
way, a signal during the write, FIFOs, folders and devices where a picture,
a table or an image is expected, one file named twice, standard output that
takes nothing. Each run has a time limit; what stood at a path before the
run is there afterwards, byte for byte."""

import os
import re
import signal
import stat
import subprocess
import sys
import time
import unittest

import harness

IMAGES = harness.IMAGES
LIMIT = 60
OLD = b"the user's earlier picture"
SMALL = ["-w", "64", "-h", "64"]


def whole_png(data):
    return data.startswith(b"\x89PNG\r\n\x1a\n") and data.endswith(b"IEND\xaeB`\x82")


class FaultTest(harness.ProgramTest):
    def folder(self, images=IMAGES):
        return self.image_folder("tarnwick-faults-", images)

    def env(self):
        env = dict(os.environ, DISPLAY=self.display)
        env.setdefault("GALLIUM_DRIVER", "llvmpipe")
        return env

    def run_program(self, args, cwd, prefix=(), stdout=subprocess.PIPE, env=None):
        """(exit code, stdout, stderr) of a run that must end within LIMIT."""
        done = subprocess.run(list(prefix) + [os.environ["TARNWICK_EXE"]] + args, cwd=cwd,
                              env=dict(self.env(), **(env or {})), stdin=subprocess.DEVNULL, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=LIMIT)
        self.assert_no_box()
        out = done.stdout.decode("latin-1") if done.stdout is not None else ""
        return done.returncode, out, done.stderr.decode("latin-1")

    def put(self, path, data=OLD):
        with open(path, "wb") as old:
            old.write(data)

    def read(self, path):
        with open(path, "rb") as kept:
            return kept.read()

    def assertOnly(self, cwd, names):
        self.assertEqual(sorted(os.listdir(cwd)), sorted(IMAGES + names))

    def test_a_write_that_fails_part_way_keeps_the_old_file(self):
        # A file-size limit makes the disk "full" after 10 bytes; the driver's
        # shader cache, which would meet it too, stays off.
        cwd = self.folder()
        shot = os.path.join(cwd, "old.png")
        self.put(shot)
        cases = [
            (["-shot", "old.png"], "Can't write the picture %s (File too large)." % shot),
            (["-keys", "w", "-bench", "3"],
             "Can't Save %s (File too large)." % os.path.join(cwd, "tarnwick-0001.png")),
            (["-bench", "3", "-csv", "old.png"],
             "Can't write the frame times to %s (File too large)." % shot),
        ]
        for args, line in cases:
            with self.subTest(args=args):
                code, out, err = self.run_program(args + SMALL, cwd,
                                                  prefix=["prlimit", "--fsize=10"],
                                                  env={"MESA_SHADER_CACHE_DISABLE": "true"})
                self.assertEqual(code, 1, out + err)
                self.assertIn(line, err.splitlines())
                self.assertEqual(self.read(shot), OLD)
                self.assertOnly(cwd, ["old.png"])

    def test_a_device_is_written_directly_and_stays(self):
        cwd = self.folder()
        full = os.path.join(cwd, "full")
        try:
            os.mknod(full, stat.S_IFCHR | 0o666, os.makedev(1, 7))
        except OSError as error:
            self.skipTest("no device node can be made here: %s" % error)
        before = os.stat(full)
        for args in (["-shot", full], ["-bench", "3", "-csv", full]):
            with self.subTest(args=args):
                code, out, err = self.run_program(args + SMALL, cwd)
                self.assertEqual(code, 1, out + err)
                self.assertIn("(", err)
                after = os.stat(full)
                self.assertEqual((after.st_ino, after.st_mode, after.st_rdev),
                                 (before.st_ino, before.st_mode, before.st_rdev))

    def test_a_signal_during_the_write_leaves_old_or_whole(self):
        cwd = self.folder()
        shot = os.path.join(cwd, "sx.png")
        args = [os.environ["TARNWICK_EXE"], "-bench", "30", "-w", "1280", "-h", "1024",
                "-shot", "sx.png"]
        started = time.monotonic()
        subprocess.run(args, cwd=cwd, env=self.env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=LIMIT)
        whole = time.monotonic() - started
        # Kills spread over the run's last fifth, where the picture is written.
        for step in range(6):
            with self.subTest(step=step):
                self.put(shot)
                program = subprocess.Popen(args, cwd=cwd, env=self.env(),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(whole * (0.8 + 0.04 * step))
                program.send_signal(signal.SIGTERM)
                program.wait(LIMIT)
                data = self.read(shot)
                self.assertTrue(data == OLD or whole_png(data), "%d bytes" % len(data))
                self.assertOnly(cwd, ["sx.png"])

    def test_special_files_as_outputs_never_hang(self):
        cwd = self.folder()
        fifo = os.path.join(cwd, "fifo")
        os.mkfifo(fifo)
        cases = [
            (["-shot", "fifo"], "Can't write the picture %s (a FIFO with no reader)." % fifo),
            (["-bench", "3", "-csv", "fifo"],
             "Can't write the frame times to %s (a FIFO with no reader)." % fifo),
            (["-bench", "3", "-csv", cwd],
             '-csv: can\'t write "%s" (a folder); the run does not start.' % cwd),
        ]
        for args, line in cases:
            with self.subTest(args=args):
                code, out, err = self.run_program(args + SMALL, cwd)
                self.assertEqual(code, 1, out + err)
                self.assertIn(line, err.splitlines())
                self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
                self.assertOnly(cwd, ["fifo"])

    def test_the_table_can_go_to_standard_output(self):
        code, out, err = self.run_program(["-bench", "3", "-csv", "/dev/stdout"] + SMALL,
                                          self.folder())
        self.assertEqual(code, 0, err)
        lines = out.splitlines()
        bench = [i for i, line in enumerate(lines) if line.startswith("bench: 3 frames")]
        self.assertEqual(len(bench), 1, out)
        self.assertEqual(lines[bench[0] + 1], "frame,ms")
        self.assertEqual(len(lines), bench[0] + 5, out)

    def test_one_file_for_picture_and_table(self):
        cwd = self.folder()
        code, out, err = self.run_program(
            ["-bench", "3", "-shot", "same.out", "-csv", "./same.out"] + SMALL, cwd)
        self.assertEqual(code, 1, out + err)
        self.assertEqual(err.splitlines(), [
            '-shot and -csv name the same file ("same.out" and "./same.out"); '
            "the run does not start."])
        self.assertOnly(cwd, [])

    def test_a_bench_line_nobody_receives_fails_the_run(self):
        cwd = self.folder()
        cases = [
            ([], open(os.devnull.replace("null", "full"), "wb"),
             "Can't write the bench line (No space left on device)."),
            (["sh", "-c", 'exec "$0" "$@" >&-'], None,
             "Can't write the bench line (standard output is closed)."),
        ]
        for prefix, stdout, line in cases:
            with self.subTest(line=line):
                code, out, err = self.run_program(["-bench", "3"] + SMALL, cwd, prefix=prefix,
                                                  stdout=stdout)
                if stdout:
                    stdout.close()
                self.assertEqual(code, 1, err)
                self.assertEqual(err.splitlines(), [line])

    def test_special_files_as_images_never_hang(self):
        cases = [
            ("fifo", "floor.ppm", "floor.ppm", '"floor.ppm" is a FIFO, not an image file.'),
            ("folder", "object.ppm", "object", '"object.ppm" is a folder, not an image file.'),
            ("device", "help.ppm", "help", '"help.ppm" is a device, not an image file.'),
        ]
        for kind, name, texture, line in cases:
            with self.subTest(kind=kind):
                cwd = self.folder([n for n in IMAGES if n != name])
                path = os.path.join(cwd, name)
                if kind == "fifo":
                    os.mkfifo(path)
                elif kind == "folder":
                    os.mkdir(path)
                else:
                    os.symlink("/dev/zero", path)
                code, out, err = self.run_program(["-bench", "3"] + SMALL, cwd)
                self.assertEqual(code, 1, out + err)
                self.assertEqual(err.splitlines(),
                                 ['Can\'t open file "%s" in path.' % texture, line])
                self.assertTrue(os.path.lexists(path))

    def test_a_header_promising_more_than_the_file_holds(self):
        cwd = self.folder([n for n in IMAGES if n != "object.ppm"])
        self.put(os.path.join(cwd, "object.ppm"), b"P6 16384 16384 255\n")
        code, out, err = self.run_program(["-bench", "3"] + SMALL, cwd)
        self.assertEqual(code, 1, out + err)
        self.assertEqual(err.splitlines(), [
            'Can\'t open file "object" in path.',
            "object.ppm in %s: broken (a header for 16384 x 16384 pixels and no samples)." % cwd])

    def test_two_byte_samples_give_the_same_picture(self):
        # The built object at 16 bits: every byte v becomes the sample v * 257,
        # which scales back to v exactly.
        plain = self.folder()
        wide = self.folder([n for n in IMAGES if n != "object.ppm"])
        with open(os.path.join(os.environ["TARNWICK_DATA"], "object.ppm"), "rb") as image:
            data = image.read()
        header = re.match(rb"P6\s*(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+255\s", data)
        samples = b"".join(bytes((v, v)) for v in data[header.end():])
        self.put(os.path.join(wide, "object.ppm"),
                 b"P6 %s %s 65535\n" % header.groups() + samples)
        pictures = []
        for cwd in (plain, wide):
            code, out, err = self.run_program(["-seed", "7", "-shot", "o.png"] + SMALL, cwd)
            self.assertEqual(code, 0, err)
            self.assertNotIn("is short", out)
            pictures.append(self.read(os.path.join(cwd, "o.png")))
        self.assertEqual(pictures[0], pictures[1])


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
