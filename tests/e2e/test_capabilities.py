"""The start-up capability report with the real driver, and what the program
does when Mesa hides an extension from it (MESA_EXTENSION_OVERRIDE)."""

import os
import tempfile
import time
import unittest

import harness

x = None

ALPHA = "8 bits Alpha plane is supported."
NV_COMBINE = "GL_NV_texture_env_combine4 is supported."
NO_COMBINE = "Texture env combine extension is not supported (disable shadows, gloss mapping)."
ARB = "GL_ARB_multitexture is supported."
ANISOTROPY = "GL_EXT_texture_filter_anisotropic (max anisotropy: 16) is supported."
NO_MULTITEXTURE = "Multi texture extension is required."
# The title gains a frame-rate prefix after the first second.
WINDOW = "Tarnwick -- 'H' Toggle Help Information$"
WARNING = ["At least 4 bits alpha plane and",
           "texture env combine extension",
           "is required for shadow and gloss mapping."]


def setUpModule():
    global x
    x = harness.XServer().start()


def tearDownModule():
    x.stop()


def lines_from_alpha(stdout):
    """Every line from the alpha-plane line on (the last one empty)."""
    lines = stdout.split("\n")
    start = next((i for i, line in enumerate(lines) if "Alpha plane" in line), None)
    if start is None:
        raise AssertionError("no alpha-plane line in %r" % stdout)
    return lines[start:]


def report_lines(stdout):
    """The lines from the alpha-plane line up to the next empty line."""
    lines = lines_from_alpha(stdout)
    return lines[:lines.index("")]


# The box draws its icon as a filled disc: red for errors, gold for warnings.
ICON_POINT = (32, 20)
ERROR_ICON = (205, 0, 0)
WARNING_ICON = (255, 215, 0)


def icon_colour(box, timeout=10):
    """The colour inside the box's icon, once the box has been drawn."""
    deadline = time.monotonic() + timeout
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "box.png")
        while True:
            harness.screenshot(box, path, x.display)
            colour = harness.pixel(path, *ICON_POINT)
            if colour in (ERROR_ICON, WARNING_ICON) or time.monotonic() > deadline:
                return colour
            time.sleep(0.2)


def override(extensions):
    return {"MESA_EXTENSION_OVERRIDE": extensions}


class Capabilities(unittest.TestCase):
    def run_and_quit(self, env, expected_report):
        with harness.Program(display=x.display, env=env) as p:
            window = p.wait_for_window(WINDOW, timeout=30)
            self.assertEqual(report_lines(p.stdout_text()), expected_report)
            self.assertEqual(harness.search_windows(x.display, ".", harness.BOX_CLASS), [])
            harness.press_key(window, "Escape", x.display)
            self.assertEqual(p.wait_exit(15), 0)
            self.assertEqual(p.stderr_text(), "")

    def test_report_on_llvmpipe(self):
        self.run_and_quit(None, [ALPHA, NV_COMBINE, ARB, ANISOTROPY])

    def test_no_anisotropy_line_without_the_extension(self):
        self.run_and_quit(override("-GL_EXT_texture_filter_anisotropic"),
                          [ALPHA, NV_COMBINE, ARB])

    def test_ext_combine_named_when_nvidia_one_is_missing(self):
        self.run_and_quit(override("-GL_NV_texture_env_combine4"),
                          [ALPHA, "GL_EXT_texture_env_combine is supported.", ARB, ANISOTROPY])

    def test_without_multitexture_the_box_then_exit_code_1(self):
        with harness.Program(display=x.display, env=override("-GL_ARB_multitexture")) as p:
            box = harness.find_message_box("Initialize Failure", x.display, timeout=30)
            self.assertEqual(icon_colour(box), ERROR_ICON)
            # The box comes first; the error line only once it is answered.
            self.assertTrue(p.running())
            self.assertEqual(p.stderr_text(), "")
            harness.answer_message_box("Initialize Failure", "Return", x.display)
            self.assertEqual(p.wait_exit(15), 1)
            self.assertEqual(p.stderr_text(), NO_MULTITEXTURE + "\n")
            # Nothing after the multitexture check ran.
            self.assertEqual(lines_from_alpha(p.stdout_text()), [ALPHA, NV_COMBINE, ""])

    def test_without_combine_a_warning_and_the_program_runs_on(self):
        # This Mesa cannot take GL_EXT_texture_env_combine out by name (it drops a
        # whole group of extensions with it, multitexture included); capping the
        # extension year at 1999 removes it alone, the NVIDIA one goes by name.
        env = override("-GL_NV_texture_env_combine4")
        env["MESA_EXTENSION_MAX_YEAR"] = "1999"
        with harness.Program(display=x.display, env=env) as p:
            box = harness.find_message_box("Can't Enable some Effects", x.display, timeout=30)
            self.assertEqual(icon_colour(box), WARNING_ICON)
            stdout = p.stdout_text()
            self.assertEqual(report_lines(stdout), [ALPHA, NO_COMBINE, ARB, ANISOTROPY] + WARNING)
            self.assertNotIn("32 bits display setting is recommended.", stdout)
            harness.answer_message_box("Can't Enable some Effects", "Return", x.display)
            window = p.wait_for_window(WINDOW, timeout=30)
            self.assertTrue(p.running())
            harness.press_key(window, "Escape", x.display)
            self.assertEqual(p.wait_exit(15), 0)
            self.assertEqual(p.stderr_text(), "")


if __name__ == "__main__":
    unittest.main()
