"""Depth shadow maps beside the index maps (key K, option -depth), as the
window shows them: paused, so that the pictures of one run differ only by
what the keys changed."""

import sys
import unittest

import harness
import keyshots
from keyshots import SIZE, changed

FAINT = 3  # per channel
IGNORED = "No depth textures with comparison: -depth is ignored, index maps are drawn."


def near_any(points, around, reach=2):
    """The points within reach pixels of a point of around."""
    grown = {(x + dx, y + dy) for x, y in around
             for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1)}
    return [p for p in points if p in grown]


class DepthMapsTest(keyshots.KeyWindowTest):
    def setUp(self):
        pass

    def open(self, extra=(), env=None):
        # At +0+0 all of the window is on the screen and in the capture.
        # The README's seeded scene: how many shadow edges the two techniques
        # draw apart must not hang on a random start.
        args = ["-geometry", "+0+0", "-w", str(SIZE), "-h", str(SIZE), "-seed", "22"] + list(extra)
        # Not self.start: self.program is the program from here on.
        self.program = harness.Program(args, display=self.display, env=env).start()
        self.addCleanup(self.program.kill)
        self.window = self.program.wait_for_window(timeout=30)
        self.program.wait_for_output("Loading")
        if "texture_env_combine" not in self.program.stdout_text():
            self.skipTest("no shadow mapping here: %r" % self.program.stdout_text())
        # Light patterns sampled anisotropically are slow on llvmpipe.
        self.press_shown("U", "Disable Anisotropic Filtering (Max Anisotropy: 1).")
        self.press_drawn("p", "Pause!!")

    def test_k_changes_the_picture_where_the_shadows_are_and_back(self):
        self.open()
        # Four lights: shadow edges enough to tell the techniques apart.
        self.press_drawn("4", "4 Light Source(s).")
        index = self.settled()
        self.press_drawn("k", "Depth Shadow Maps.")
        depth = self.settled()
        self.press_drawn("s", "Disable Shadow Mapping.")
        unshadowed = self.settled()
        self.press_drawn("S", "Enable Shadow Mapping.")
        self.assertLess(len(changed(depth, self.settled())), 10, "S twice changed the picture")
        self.press_drawn("K", "Index Shadow Maps.")
        back = self.settled()
        self.assertLess(len(changed(index, back)), 10, "K twice changed the picture")

        # Paused, the pictures are drawn alike to the byte but for the keys:
        # a small tolerance finds the faint fringes too.
        moved = changed(index, depth, FAINT)
        self.assertGreater(len(moved), 20, "depth maps drew about the same picture")
        # Where one technique shadows and the other lights, one of them
        # differs from the picture without shadows there.
        shadows = set(changed(index, unshadowed, FAINT)) | set(changed(depth, unshadowed, FAINT))
        inside = near_any(moved, shadows)
        self.assertGreaterEqual(len(inside), 0.95 * len(moved),
                                [p for p in moved if p not in set(inside)][:20])
        self.quit_cleanly()

    def test_option_and_bias_keys(self):
        self.open(["-depth"])
        self.assertNotIn(IGNORED, self.program.stdout_text())
        self.press_shown("a", "Depth Bias: 2.5")
        self.press_shown("A", "Depth Bias: 2.0")
        self.press_shown("A", "Depth Bias: 1.5")
        # Started with depth maps, K goes to the index maps; a and A are
        # the alpha bias's again.
        self.press_shown("K", "Index Shadow Maps.")
        self.press_shown("a", "Alpha Bias: 0.0")
        self.press_shown("K", "Depth Shadow Maps.")
        self.press_shown("a", "Depth Bias: 2.0")
        self.quit_cleanly()

    def test_without_the_extensions_k_only_says_so(self):
        # (Mesa cannot take GL_ARB_depth_texture away; GL_ARB_shadow it can.)
        self.open(["-depth"], env={"MESA_EXTENSION_OVERRIDE": "-GL_ARB_shadow"})
        self.assertIn(IGNORED, self.program.stdout_text().splitlines())
        before = self.settled()
        self.press_drawn("k", "Can't Enable Depth Shadow Maps.")
        self.press_shown("a", "Alpha Bias: 0.0")
        self.press_drawn("A", "Alpha Bias: -0.5")
        self.assertLess(len(changed(before, self.settled())), 10)
        self.quit_cleanly()

if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
