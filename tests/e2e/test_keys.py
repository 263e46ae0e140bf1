"""Every key command in the real window: its title message as the window
shows it, the help picture, the frame-rate text and Esc."""

import os
import sys
import time
import unittest

import harness
import keyshots
from keyshots import RATE_TITLE, SLOW, changed, exact

# The default start: two spot lights, every effect on, anisotropy 2 of 16.
TITLES = [
    ("3", "3 Light Source(s)."), ("0", "Ambient Only."), ("1", "1 Light Source(s)."),
    ("2", "2 Light Source(s)."),
    ("a", "Alpha Bias: 0.0"), ("A", "Alpha Bias: -0.5"), ("A", "Alpha Bias: -1.0"),
    ("a", "Alpha Bias: -0.5"),
    ("d", "Disable Masking Reflection."), ("D", "Enable Masking Reflection."),
    ("e", "Light 0 View."), ("e", "Light 1 View."), ("e", "Eye View."),
    ("E", "Light 1 View."), ("E", "Light 0 View."), ("E", "Eye View."),
    ("f", "Disable Fresnel Effect."), ("F", "Enable Fresnel Effect."),
    ("g", "Disable Gloss Mapping."), ("G", "Enable Gloss Mapping."),
    ("j", "Shader Passes."), ("J", "Fixed-Function Passes."),
    ("l", "Parallel Light Source."), ("L", "Spot Light Source."),
    ("m", "Show Index Maps."), ("M", "Hide Index Maps."),
    ("p", "Pause!!"),
    ("r", "Disable Reflection."), ("R", "Enable Reflection."),
    ("s", "Disable Shadow Mapping."), ("S", "Enable Shadow Mapping."),
    ("t", "Shadow Map Filter: Nearest Point"), ("T", "Shadow Map Filter: Bi-linear"),
    ("u", "Enable Anisotropic Filtering (Max Anisotropy: 4)."),
    ("U", "Enable Anisotropic Filtering (Max Anisotropy: 2)."),
    ("U", "Disable Anisotropic Filtering (Max Anisotropy: 1)."),
    ("u", "Enable Anisotropic Filtering (Max Anisotropy: 2)."),
    ("v", "Disable Atmospheric Effect."), ("V", "Enable Atmospheric Effect."),
]
# Keys that leave the title as it is: resume, step, objects, help, text, none.
SILENT = ["P", "space", "5", "8", "h", "H", "o", "O", "n", "b"]


class KeysTest(keyshots.KeyWindowTest):
    def test_every_message_as_the_title_shows_it(self):
        report = self.program.stdout_text()
        if "texture_env_combine" not in report or "anisotropic" not in report:
            self.skipTest("the messages here assume shadows and anisotropy: %r" % report)
        for key, message in TITLES:
            with self.subTest(key=key):
                self.press_shown(key, message)
        # Held for three timer ticks, keys without a message leave it standing.
        self.press_shown("t", "Shadow Map Filter: Nearest Point")
        for key in SILENT:
            self.press(key)
        time.sleep(0.3)
        self.assertEqual(self.title(), "Shadow Map Filter: Nearest Point")
        # Five quick presses count as five: each shows its value, the fifth 2.0.
        since = self.titles.mark()
        harness.x_tool(["xdotool", "key", "--repeat", "5", "--delay", "30", "a"], self.display)
        shown = self.titles.wait_for(exact("Alpha Bias: 2.0"), since, timeout=SLOW)
        # Then the frame rate returns.
        self.titles.wait_for(RATE_TITLE, shown, timeout=SLOW)
        self.quit_cleanly()

    def test_help_comes_in_and_goes_out(self):
        self.press("p")
        reference = self.settled()
        self.press("h")
        shown = self.settled()
        differing = changed(shown, reference)
        self.assertGreater(len(differing), reference.width * reference.height // 20)
        # Added in screen fashion: the picture only brightens the scene.
        darker = [p for p in differing
                  if any(shown.pixel(*p)[c] < reference.pixel(*p)[c] - 8 for c in range(3))]
        self.assertFalse(darker[:20])
        # It covers 90 % of the window each way: the outer 5 % stay untouched.
        margin = reference.width // 20 - 2
        self.assertFalse([p for p in differing if p[0] < margin or p[0] >= reference.width - margin])
        self.press("H")
        hidden = self.settled()
        self.assertLess(len(changed(hidden, reference)), 50)
        self.quit_cleanly()

    def test_frame_rate_text_in_the_upper_left(self):
        self.press("p")
        reference = self.settled()
        self.press("o")
        # The text is recorded after the next measurement, within a second.
        time.sleep(1.5)
        text = self.shot()
        differing = changed(text, reference, 2)
        self.assertGreater(len(differing), 50)
        # From (-0.9, 0.9 - 15 / width): in 320 x 320 x from 16, the baseline
        # 23.5 rows down; eleven characters of 8 by 13 pixels.
        for x, y in differing:
            self.assertTrue(16 <= x < 16 + 11 * 8 + 2 and 23 - 13 <= y < 23 + 4, (x, y))
        colours = {text.pixel(x, y) for x, y in differing}
        front = [c for c in colours if max(abs(c[0] - 230), abs(c[1] - 230), abs(c[2] - 179)) <= 3]
        shadow = [c for c in colours if max(abs(c[0] - 179), abs(c[1] - 179),
                                            abs(c[2] - 128)) <= 3]
        self.assertTrue(front, colours)
        self.assertTrue(shadow, colours)
        # Every shadow pixel has the text one pixel to its left.
        near = lambda c, ref: max(abs(c[i] - ref[i]) for i in range(3)) <= 3
        for x, y in differing:
            if near(text.pixel(x, y), (179, 179, 128)):
                self.assertTrue(near(text.pixel(x - 1, y), (230, 230, 179)), (x, y))
        self.press("O")
        self.assertLess(len(changed(self.settled(), reference, 2)), 20)
        self.quit_cleanly()



class StretchedLightViewTest(harness.ProgramTest):
    def test_u_names_the_level_a_stretched_light_view_samples_at(self):
        # Five times as wide as high: past the shape up to which llvmpipe's
        # views from a light keep the anisotropy level; the eye view keeps it.
        program = self.start(["-w", "400", "-h", "80"])
        window = program.wait_for_window(timeout=30)
        program.wait_for_output("Loading")
        if "anisotropic" not in program.stdout_text():
            self.skipTest("no anisotropic filtering here")
        if os.environ.get("GALLIUM_DRIVER", "llvmpipe") != "llvmpipe":
            self.skipTest("the fallback is llvmpipe's")
        steps = [("e", "Light 0 View."),
                 ("u", "Disable Anisotropic Filtering (Max Anisotropy: 1)."),
                 ("E", "Eye View."),
                 # The keys' level went from 2 to 4 all the same.
                 ("U", "Enable Anisotropic Filtering (Max Anisotropy: 2).")]
        titles = self.watch_titles(window)
        for key, message in steps:
            since = titles.mark()
            harness.press_key(window, key, self.display)
            titles.wait_for(exact(message), since, timeout=SLOW)
        self.quit(program, window)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
