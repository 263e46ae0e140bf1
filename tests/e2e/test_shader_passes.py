"""The shader passes in the real program: option -glsl starts with them and
key J switches back; without GL 2.0 the option and the key say so and the
program goes on with the fixed-function passes."""

import re
import unittest

import harness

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


if __name__ == "__main__":
    unittest.main()
