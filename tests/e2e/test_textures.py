"""Texture loading: the loading lines, a missing image, and every PNM variant."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness

NAMES = ["spot.ppm", "spot2.ppm", "object.ppm", "floor.ppm", "floor.pgm", "help.ppm"]


def read_pnm(path):
    """(magic, width, height, maxval, samples) of a binary PNM, comments skipped."""
    with open(path, "rb") as source:
        data = source.read()
    tokens, pos = [], 0
    while len(tokens) < 4:
        if pos >= len(data):
            raise AssertionError("%s ends inside its header" % path)
        if data[pos:pos + 1].isspace():
            pos += 1
        elif data[pos:pos + 1] == b"#":
            end = data.find(b"\n", pos)
            pos = len(data) if end < 0 else end + 1
        else:
            start = pos
            while pos < len(data) and not data[pos:pos + 1].isspace():
                pos += 1
            tokens.append(data[start:pos].decode("latin-1"))
    magic, width, height, maxval = tokens[0], int(tokens[1]), int(tokens[2]), int(tokens[3])
    return magic, width, height, maxval, list(data[pos + 1:])


def grey_of(magic, samples):
    if magic == "P5":
        return samples
    return [sum(samples[i:i + 3]) // 3 for i in range(0, len(samples), 3)]


def colour_of(magic, samples):
    return samples if magic == "P6" else [v for v in samples for _ in range(3)]


def write_variant(path, magic, width, height, maxval, samples):
    """Writes samples (0..255) rescaled to maxval, with comments in the header."""
    scaled = [v * maxval // 255 for v in samples]
    header = "%s\n# variant written by the test\n%d # width\n#height next\n%d\n%d\n" % (
        magic, width, height, maxval)
    with open(path, "wb") as out:
        out.write(header.encode())
        if magic in ("P5", "P6"):
            out.write(bytes(scaled))
        else:
            per_line = 12
            for i in range(0, len(scaled), per_line):
                out.write((" ".join(str(v) for v in scaled[i:i + per_line]) + "\n").encode())
                if i % (per_line * 400) == 0:
                    out.write(b"# a comment among the samples\n")


class TextureLoadingTest(harness.ProgramTest):
    def scratch_dir(self, names=NAMES):
        data = os.environ.get("TARNWICK_DATA")
        self.assertTrue(data, "TARNWICK_DATA is not set")
        work = tempfile.mkdtemp(prefix="tarnwick-textures-")
        self.addCleanup(shutil.rmtree, work, True)
        for name in names:
            shutil.copy(os.path.join(data, name), work)
        return work

    def loading_lines(self, program):
        return [line for line in program.stdout_text().split("\n") if line.startswith("Loading")]

    def run_and_quit(self, cwd):
        program = self.start(cwd=cwd)
        window = program.wait_for_window(timeout=40)
        program.wait_for_output(r'^Loading \.\.\. "help', timeout=40)
        harness.wait_for_title(window, r"FPS", self.display, timeout=20)
        self.quit(program, window)
        self.assertEqual(program.stderr_text(), "")
        return program

    def test_generated_images_load_in_order(self):
        program = self.run_and_quit(self.scratch_dir())
        self.assertEqual(self.loading_lines(program), [
            'Loading ... "spot.ppm".', 'Loading ... "spot2.ppm".', 'Loading ... "object.ppm".',
            'Loading ... "floor.ppm".', 'Loading ... "floor.ppm".', 'Loading ... "floor.pgm".',
            'Loading ... "help.ppm".'])

    def test_missing_help_is_fatal(self):
        program = self.start(cwd=self.scratch_dir([n for n in NAMES if n != "help.ppm"]))
        text = "Can't open file \"help\" in path."
        program.wait_for_output("^" + harness.posix_escape(text) + "$", timeout=40,
                                stream="stderr")
        self.answer_box("Loading Image Error", "Return", timeout=20)
        self.assertEqual(program.wait_exit(20), 1)
        # The second line says why: which files were tried, where.
        work = program.cwd
        self.assertEqual(program.stderr_text(), text + "\nhelp.ppm, help.pgm, help.pbm in %s: "
                         "No such file or directory.\n" % work)
        self.assertEqual(len(self.loading_lines(program)), 6)

    def test_malformed_images_are_reported_not_crashed_on(self):
        cases = [
            ("object.ppm", b"P6 0 4 255\n" + bytes(12),
             "bad header (width 0, height 4, maxval 255)"),
            ("object.ppm", b"P6 4 65536 255\n" + bytes(12),
             "bad header (width 4, height 65536, maxval 255)"),
            ("object.ppm", b"P3 2 2 0\n1 2 3 4 5 6 7 8 9 10 11 12\n",
             "bad header (width 2, height 2, maxval 0)"),
            ("object.ppm", b"P6 99999999999999999999 2 255\n",
             "bad header (width 2147483647, height 2, maxval 255)"),
            ("object.ppm", b"\x00\xffP6 2 2 255\n", "not a PNM file"),
        ]
        for name, content, reason in cases:
            with self.subTest(content=content[:24]):
                work = self.scratch_dir([n for n in NAMES if n != name])
                with open(os.path.join(work, name), "wb") as out:
                    out.write(content)
                # A P4 bitmap under the last extension tried is no image either.
                with open(os.path.join(work, "object.pbm"), "wb") as out:
                    out.write(b"P4 8 1 \x55")
                program = self.start(cwd=work)
                text = "Can't open file \"object\" in path."
                program.wait_for_output(harness.posix_escape(text), timeout=40, stream="stderr")
                self.answer_box("Loading Image Error", "Return", 20)
                self.assertEqual(program.wait_exit(20), 1)
                # The first file that is there but does not read is the reason.
                self.assertEqual(program.stderr_text(),
                                 "%s\n%s in %s: %s.\n" % (text, name, work, reason))

    def test_every_pnm_variant_loads_and_runs(self):
        work = self.scratch_dir([])
        data = os.environ["TARNWICK_DATA"]
        # (source, written as, magic, maxval)
        variants = [
            ("spot.ppm", "spot.pgm", "P2", 15),
            ("spot2.ppm", "spot2.ppm", "P3", 1000),
            ("object.ppm", "object.ppm", "P6", 127),
            ("floor.ppm", "floor.ppm", "P3", 65535),
            ("floor.pgm", "floor.pgm", "P5", 100),
            ("help.ppm", "help.pgm", "P5", 31),
        ]
        for source, target, magic, maxval in variants:
            original, width, height, _, samples = read_pnm(os.path.join(data, source))
            if magic in ("P2", "P5"):
                samples = grey_of(original, samples)
            else:
                samples = colour_of(original, samples)
            write_variant(os.path.join(work, target), magic, width, height, maxval, samples)
        program = self.run_and_quit(work)
        self.assertEqual(self.loading_lines(program), [
            'Loading ... "spot.pgm".', 'Loading ... "spot2.ppm".', 'Loading ... "object.ppm".',
            'Loading ... "floor.ppm".', 'Loading ... "floor.ppm".', 'Loading ... "floor.pgm".',
            'Loading ... "help.pgm".'])


def is_power_of_two(n):
    return n > 0 and n & (n - 1) == 0


class GeneratedImagesTest(unittest.TestCase):
    """The six images the build draws, read back from its data directory."""

    def image(self, name):
        data = os.environ.get("TARNWICK_DATA")
        self.assertTrue(data, "TARNWICK_DATA is not set")
        magic, width, height, maxval, samples = read_pnm(os.path.join(data, name))
        self.assertEqual(magic, "P5" if name.endswith(".pgm") else "P6", name)
        self.assertEqual(maxval, 255, name)
        self.assertEqual(len(samples), width * height * (1 if magic == "P5" else 3), name)
        return width, height, samples

    def test_sides_are_powers_of_two_and_gloss_covers_the_floor(self):
        sizes = {}
        for name in NAMES:
            width, height, _ = self.image(name)
            self.assertTrue(is_power_of_two(width) and is_power_of_two(height),
                            (name, width, height))
            sizes[name] = (width, height)
        self.assertGreaterEqual(sizes["floor.pgm"][0], sizes["floor.ppm"][0])
        self.assertGreaterEqual(sizes["floor.pgm"][1], sizes["floor.ppm"][1])

    def test_spots_are_round_black_outside_and_differ(self):
        patterns = []
        for name in ("spot.ppm", "spot2.ppm"):
            width, height, samples = self.image(name)
            lit_outside = 0
            for y in range(height):
                for x in range(width):
                    dx, dy = x + 0.5 - width / 2, y + 0.5 - height / 2
                    at = (y * width + x) * 3
                    if dx * dx + dy * dy > (width / 2) ** 2 and any(samples[at:at + 3]):
                        lit_outside += 1
            self.assertEqual(lit_outside, 0, name)
            self.assertGreater(max(samples), 200, name)
            patterns.append(samples)
        differing = sum(1 for a, b in zip(*patterns) if abs(a - b) > 32)
        self.assertGreater(differing, len(patterns[0]) // 10)

    def test_help_is_light_text_on_black_with_its_title_shown_on_top(self):
        width, height, samples = self.image("help.ppm")
        pixels = [samples[i:i + 3] for i in range(0, len(samples), 3)]
        black = sum(1 for p in pixels if max(p) == 0)
        bright = sum(1 for p in pixels if max(p) >= 200)
        self.assertGreater(black, len(pixels) * 0.7)
        self.assertGreater(bright, len(pixels) * 0.02)

        # The first file row is drawn at the bottom of the help quad, so the
        # last inked row of the file is the top of the picture: the title,
        # the only warm (red over blue) text.
        inked = [row for row in range(height)
                 if any(max(p) >= 200 for p in pixels[row * width:(row + 1) * width])]
        top = [p for p in pixels[inked[-1] * width:(inked[-1] + 1) * width] if max(p) >= 200]
        bottom = [p for p in pixels[inked[0] * width:(inked[0] + 1) * width] if max(p) >= 200]
        self.assertTrue(all(p[0] - p[2] > 64 for p in top), top[:4])
        self.assertFalse(any(p[0] - p[2] > 64 for p in bottom), bottom[:4])

    def test_every_build_draws_the_same_bytes(self):
        exe = os.environ.get("TARNWICK_EXE")
        self.assertTrue(exe, "TARNWICK_EXE is not set")
        tool = os.path.join(os.path.dirname(exe), "tools", "makeImages")
        work = tempfile.mkdtemp(prefix="tarnwick-images-")
        self.addCleanup(shutil.rmtree, work, True)
        done = subprocess.run([tool, work], capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(os.listdir(work)), sorted(NAMES))
        for name in NAMES:
            with open(os.path.join(work, name), "rb") as fresh, \
                    open(os.path.join(os.environ["TARNWICK_DATA"], name), "rb") as built:
                self.assertEqual(fresh.read(), built.read(), name)


if __name__ == "__main__":
    unittest.main()
