"""The start-up capability report with the real driver, and what the program
does when Mesa hides an extension from it (MESA_EXTENSION_OVERRIDE)."""

import unittest

import harness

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
# A patch in its upper part, clear of the mark in the middle.
ICON_PATCH = (28, 18, 8, 5)
ERROR_ICON = (205, 0, 0)
WARNING_ICON = (255, 215, 0)


def override(extensions):
    return {"MESA_EXTENSION_OVERRIDE": extensions}


class Capabilities(harness.ProgramTest):
    def assert_icon(self, box, colour, timeout=10):
        """The icon patch shows the colour once the box has been drawn."""
        image = harness.watch(
            lambda: self.capture(box),
            lambda shot: harness.probes.probe_region(shot, *ICON_PATCH, colour),
            timeout, interval=0.2)
        self.assertRegionColour(image, *ICON_PATCH, colour)

    def run_and_quit(self, env, expected_report):
        p = self.start(env=env)
        window = p.wait_for_window(WINDOW, timeout=30)
        self.assertEqual(report_lines(p.stdout_text()), expected_report)
        self.assert_no_box()
        self.quit(p, window, 15)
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
        p = self.start(env=override("-GL_ARB_multitexture"))
        box = self.find_box("Initialize Failure", timeout=30)
        self.assert_icon(box, ERROR_ICON)
        # The box comes first; the error line only once it is answered.
        self.assertTrue(p.running())
        self.assertEqual(p.stderr_text(), "")
        self.answer_box("Initialize Failure", "Return")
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
        p = self.start(env=env)
        box = self.find_box("Can't Enable some Effects", timeout=30)
        self.assert_icon(box, WARNING_ICON)
        stdout = p.stdout_text()
        self.assertEqual(report_lines(stdout), [ALPHA, NO_COMBINE, ARB, ANISOTROPY] + WARNING)
        self.assertNotIn("32 bits display setting is recommended.", stdout)
        self.answer_box("Can't Enable some Effects", "Return")
        window = p.wait_for_window(WINDOW, timeout=30)
        self.assertTrue(p.running())
        self.quit(p, window, 15)
        self.assertEqual(p.stderr_text(), "")


if __name__ == "__main__":
    unittest.main()
