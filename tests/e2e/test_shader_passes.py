"""The shader passes in the real program: option -glsl starts with them and
key J switches back; without GL 2.0 the option and the key say so and the
program goes on with the fixed-function passes."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness
import probes

WINDOW = "Tarnwick -- 'H' Toggle Help Information$"
NO_GLSL = "GLSL (GL 2.0) is not supported: the fixed-function passes are used."
NOT_BUILT = "The shader passes could not be built: the fixed-function passes are used."


def exact(text):
    return "^" + re.escape(text) + "$"


class ShaderPassesTest(harness.ProgramTest):
    def test_option_starts_with_them_and_j_switches(self):
        p = self.start(["-glsl"])
        window = p.wait_for_window(WINDOW, timeout=30)
        p.wait_for_output(re.escape('Loading ... "help.ppm".'), timeout=30)
        for key, title in [("j", "Fixed-Function Passes."), ("J", "Shader Passes.")]:
            harness.press_key(window, key, self.display)
            harness.wait_for_title(window, exact(title), self.display, timeout=20)
        self.assert_sound(p, window)
        self.assertNotIn(NO_GLSL, p.stdout_text())
        self.assertNotIn(NOT_BUILT, p.stdout_text())
        self.quit(p, window)
        self.assertEqual(p.stderr_text(), "")

    def test_without_gl2_a_console_line_and_fixed_function(self):
        p = self.start(["-glsl"], env={"MESA_GL_VERSION_OVERRIDE": "1.5"})
        window = p.wait_for_window(WINDOW, timeout=30)
        # The window comes before the rest of start-up.
        p.wait_for_output(re.escape(NO_GLSL), timeout=30)
        harness.press_key(window, "j", self.display)
        harness.wait_for_title(window, exact("Can't Enable Shader Passes."), self.display,
                               timeout=20)
        self.assert_sound(p, window)
        # Said at start-up only, not again for the key.
        self.assertEqual(p.stdout_text().count(NO_GLSL), 1)
        self.quit(p, window)
        self.assertEqual(p.stderr_text(), "")


def read_png(path):
    """The PNG file as a probes.Image, decoded by ImageMagick."""
    done = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          timeout=probes.COMMAND_TIMEOUT, check=True)
    return probes.parse_ppm(done.stdout)


class SamePictureTest(harness.ProgramTest):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarnwick-glsl-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        data = os.environ["TARNWICK_DATA"]
        for name in os.listdir(data):
            os.symlink(os.path.join(data, name), os.path.join(self.folder, name))

    def shot(self, name, args):
        path = os.path.join(self.folder, name)
        with self.program(["-seed", "7", "-w", "320", "-h", "240", "-shot", path] + args,
                          cwd=self.folder) as program:
            self.assertEqual(program.wait_exit(120), 0, program.stderr_text())
        return read_png(path)

    def test_the_shader_passes_draw_the_fixed_function_picture(self):
        # The option from the start and the key after the first frame alike.
        for keys in ["", "4", "4r", "1l"]:
            with self.subTest(keys=keys):
                fixed = self.shot("fixed.png", ["-keys", keys] if keys else [])
                for args in [["-glsl"] + (["-keys", keys] if keys else []),
                             ["-keys", keys + "j"]]:
                    shaded = self.shot("shaded.png", args)
                    self.assertLessEqual(probes.differing_pixels(fixed, shaded, 3),
                                         320 * 240 // 100, args)


if __name__ == "__main__":
    unittest.main()
