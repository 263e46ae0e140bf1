"""Each key whose effect shows in the picture changes it, and pressing the
opposite key brings the picture back; paused, so frames do not move."""

import sys
import time
import unittest

import harness
import keyshots
from keyshots import brightness, changed


class KeyEffectsTest(keyshots.KeyWindowTest):
    # The README's scene: its objects stand where the floor mirrors them, so
    # the reflection's share of the picture does not hang on a random start.
    seed = 22

    def converged(self):
        """The paused picture once the eye has come to rest: it eases towards
        its distance frame by frame, by less than a level per second at the
        end on a loaded machine, yet enough to move an edge by a pixel later.
        Settled pictures two seconds apart must agree."""
        deadline = time.monotonic() + keyshots.SLOW
        picture = self.settled()
        while True:
            time.sleep(2.0)
            later = self.settled()
            if not changed(picture, later, 1):
                return later
            if time.monotonic() > deadline:
                self.fail("the eye never came to rest")
            picture = later

    def test_each_effect_changes_the_picture_and_back(self):
        # Anisotropic filtering of the light patterns is slow on llvmpipe and
        # not what this test looks at.
        self.press_shown("U", "Disable Anisotropic Filtering (Max Anisotropy: 1).")
        # Wide light cones, the eye at its usual distance: the lights reach the
        # objects and the floor whatever the random start, so their shadows show.
        middle = keyshots.SIZE // 2
        harness.drag(self.window, (middle, middle), (keyshots.SIZE - 2, middle), button=3,
                     display=self.display)
        time.sleep(3)
        self.press_drawn("p", "Pause!!")
        reference = self.converged()
        shadows = "texture_env_combine" in self.program.stdout_text()
        # (key, its message, the keys that undo it with their last message,
        # what the change does to the brightness: +1 brighter, -1 darker, 0 either)
        cases = [
            ("s", "Disable Shadow Mapping.", "S", "Enable Shadow Mapping.", 0),
            ("r", "Disable Reflection.", "R", "Enable Reflection.", 0),
            ("g", "Disable Gloss Mapping.", "G", "Enable Gloss Mapping.", 0),
            ("v", "Disable Atmospheric Effect.", "V", "Enable Atmospheric Effect.", -1),
            ("l", "Parallel Light Source.", "L", "Spot Light Source.", 0),
            ("0", "Ambient Only.", "2", "2 Light Source(s).", -1),
            ("1", "1 Light Source(s).", "2", "2 Light Source(s).", -1),
            ("3", "3 Light Source(s).", "2", "2 Light Source(s).", +1),
            ("4", "4 Light Source(s).", "2", "2 Light Source(s).", +1),
            ("e", "Light 0 View.", "ee", "Eye View.", 0),
        ]
        for key, message, undo, undone, direction in cases:
            if key in "sg" and not shadows:
                continue
            with self.subTest(key=key):
                self.press_drawn(key, message)
                picture = self.settled()
                for k in undo[:-1]:
                    self.press(k)
                self.press_drawn(undo[-1], undone)
                back = self.settled()
                # Paused, the picture is the same frame after frame: what
                # differs is the effect's (about 1 % of the window for the
                # reflection, far more for the rest), and undoing it brings
                # the picture back.
                self.assertGreater(len(changed(reference, picture)), 500)
                left = changed(reference, back)
                self.assertLess(len(left), 10, left[:20])
                if direction:
                    self.assertEqual(direction, 1 if brightness(picture) > brightness(reference)
                                     else -1)
        self.quit_cleanly()


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
