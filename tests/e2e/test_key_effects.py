"""Each key whose effect shows in the picture changes it, and pressing the
opposite key brings the picture back. Seeded runs: the keys are typed
between the same two frames of the same scene, so the pictures differ by
what the keys left changed. (The title messages of the keys, as a live
window shows them, are the keys test's.)"""

import sys
import unittest

import shots
from keyshots import SIZE, brightness, changed


class KeyEffectsTest(shots.ShotTest):
    window = False

    # The README's scene: after 90 fixed steps its objects stand where the
    # floor mirrors them and the lights reach them, so the reflection and the
    # shadows take their share of the picture.
    common = ["-seed", "22", "-w", str(SIZE), "-h", str(SIZE), "-bench", "90"]
    # Anisotropic filtering of the light patterns is slow on llvmpipe and
    # not what this test looks at.
    FIRST = "U"

    def test_each_effect_changes_the_picture_and_back(self):
        reference, report = self.run_shot([], self.FIRST)
        shadows = "texture_env_combine" in report
        # (key, the keys that undo it, what the change does to the
        # brightness: +1 brighter, -1 darker, 0 either)
        cases = [
            ("s", "S", 0), ("r", "R", 0), ("g", "G", 0), ("v", "V", -1), ("l", "L", 0),
            ("0", "2", -1), ("1", "2", -1), ("3", "2", +1), ("4", "2", +1), ("e", "ee", 0),
        ]
        cases = [case for case in cases if shadows or case[0] not in "sg"]
        runs = []
        for key, undo, _ in cases:
            runs += [(self.FIRST + key, ()), (self.FIRST + key + undo, ())]
        pictures = self.shots(runs)
        for index, (key, undo, direction) in enumerate(cases):
            with self.subTest(key=key):
                picture, back = pictures[2 * index:2 * index + 2]
                # What differs is the effect's (about 1 % of the window for
                # the reflection, far more for the rest), and undoing it
                # brings the picture back.
                self.assertGreater(len(changed(reference, picture)), 500)
                left = changed(reference, back)
                self.assertLess(len(left), 10, left[:20])
                if direction:
                    self.assertEqual(direction, 1 if brightness(picture) > brightness(reference)
                                     else -1)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
