"""The index-map view (key M, option -maps) and the -vsync option, as
the window shows them: paused, so that a picture with the map view and one
without it, taken in the same run, differ only where the map view draws."""

import sys
import unittest

import harness
import keyshots
from keyshots import SIZE, changed, exact

# The map view's layout in a SIZE-square window: 4-pixel margins, 8 x 13
# text, four thumbnails side by side at most (the maps are square here),
# their light numbers under them and the legend above. Rows from the top.
MARGIN = 4
THUMB = (SIZE - 5 * MARGIN) // 4
THUMB_BOTTOM = SIZE - (MARGIN + 13 + 2)
THUMB_TOP = THUMB_BOTTOM - THUMB
# Room for two legend rows over the thumbnails: nothing may change above it.
MAPS_TOP = THUMB_TOP - MARGIN - 2 * 15


def rgb(r, g, b):
    return tuple(int(c * 255 + 0.5) for c in (r, g, b))


def compound(part):
    shade = 0.45 + 0.55 * part / 6
    return rgb(shade, 0.55 * shade, 0.1 * shade)


LEGEND = {"Floor": rgb(0.55, 0.55, 0.55), "Compound": compound(3),
          "Icosahedron": rgb(0.2, 0.45, 1.0), "Cone": rgb(0.2, 0.85, 0.25),
          "Sphere": rgb(0.85, 0.25, 0.9)}
# Every colour a thumbnail texel can have: no caster, the casters, an unused index.
PALETTE = ([(0, 0, 0), (255, 255, 255)] + list(LEGEND.values())
           + [compound(part) for part in range(7)])
WHITE = (255, 255, 255)


def near(colour, expected, tolerance=3):
    return all(abs(c - e) <= tolerance for c, e in zip(colour, expected))


def thumb_left(light):
    return MARGIN + light * (THUMB + MARGIN)


class OwnStartTest(keyshots.KeyWindowTest):
    """Each test starts its programs itself, some with options."""

    def setUp(self):
        pass

    def end_previous(self):
        # A case that failed half-way must not leave its window to the next.
        if isinstance(getattr(self, "program", None), harness.Program):
            self.program.kill()


class IndexMapsTest(OwnStartTest):
    def open(self, extra=()):
        # At GLUT's default place the window's first row and column are off
        # the screen and out of the capture; at +0+0 all of it is in.
        self.end_previous()
        args = ["-geometry", "+0+0", "-w", str(SIZE), "-h", str(SIZE)] + list(extra)
        self.program = harness.Program(args, display=self.display).start()
        self.addCleanup(self.program.kill)
        self.window = self.program.wait_for_window(timeout=30)
        self.program.wait_for_output("Loading")
        self.assertEqual(self.shot().size, (SIZE, SIZE))
        if "texture_env_combine" not in self.program.stdout_text():
            self.skipTest("no shadow mapping here: %r" % self.program.stdout_text())

    def pause(self):
        # Light patterns sampled anisotropically are slow on llvmpipe.
        self.press_shown("U", "Disable Anisotropic Filtering (Max Anisotropy: 1).")
        self.press_drawn("p", "Pause!!")

    def assert_only_below(self, a, b, top, at_most=10):
        above = [p for p in changed(a, b) if p[1] < top]
        self.assertLessEqual(len(above), at_most, above[:20])

    def assert_maps_shown(self, shown, hidden, lights):
        """shown differs from hidden only along the bottom, by one thumbnail
        of index colours per light, each with its number under it, and the
        whole legend above them."""
        self.assert_only_below(shown, hidden, MAPS_TOP)
        differing = set(changed(shown, hidden))
        for light in range(4):
            box = [(x, y) for x in range(thumb_left(light), thumb_left(light) + THUMB)
                   for y in range(THUMB_TOP, THUMB_BOTTOM)]
            if light < lights:
                odd = [p for p in box if not any(near(shown.pixel(*p), c) for c in PALETTE)]
                self.assertLess(len(odd), len(box) // 100, (light, odd[:10]))
            else:
                moved = [p for p in box if p in differing]
                self.assertLessEqual(len(moved), 10, (light, moved[:10]))
        # The light numbers: white marks under the thumbnails, one group each.
        marks = sorted({x for x, y in differing if y >= THUMB_BOTTOM
                        and near(shown.pixel(x, y), WHITE)})
        groups = []
        for x in marks:
            if groups and x - groups[-1][-1] <= 2:
                groups[-1].append(x)
            else:
                groups.append([x])
        owners = [next((i for i in range(4) if all(thumb_left(i) <= x < thumb_left(i) + THUMB
                                                for x in group)), None) for group in groups]
        self.assertEqual(owners, list(range(lights)), groups)
        # The legend: each swatch (9 x 9) in its colour above the thumbnails.
        for name, colour in LEGEND.items():
            swatch = [p for p in differing if MAPS_TOP <= p[1] < THUMB_TOP
                      and near(shown.pixel(*p), colour)]
            self.assertGreaterEqual(len(swatch), 60, name)

    def test_key_and_option_show_and_hide_the_thumbnails(self):
        # (options, the message of the first M, that of the second)
        # (-maps itself starts the other tests.)
        cases = [([], "Show Index Maps.", "Hide Index Maps."),
                 (["-ma"], "Hide Index Maps.", "Show Index Maps.")]
        for options, first, second in cases:
            with self.subTest(options=options):
                self.open(options)
                self.pause()
                start = self.settled()
                self.press_drawn("m", first)
                toggled = self.settled()
                self.press_drawn("M", second)
                back = self.settled()
                shown, hidden = (toggled, start) if first.startswith("Show") else (start, toggled)
                self.assert_maps_shown(shown, hidden, 2)
                # Pressed twice, M leaves the picture as it began.
                self.assertLess(len(changed(start, back)), 10)
                self.quit_cleanly()

    def test_one_thumbnail_per_light(self):
        self.open(["-maps"])
        self.pause()
        for lights in (1, 3, 4):
            with self.subTest(lights=lights):
                self.press_drawn(str(lights), "%d Light Source(s)." % lights)
                shown = self.settled()
                self.press_drawn("m", "Hide Index Maps.")
                hidden = self.settled()
                # Shown again before the check, so one failure leaves the next case as planned.
                self.press_shown("M", "Show Index Maps.")
                self.assert_maps_shown(shown, hidden, lights)
        self.quit_cleanly()

    def test_without_shadows_it_says_so(self):
        self.open(["-maps"])
        self.pause()
        self.press_drawn("s", "Disable Shadow Mapping.")
        text = self.settled()
        self.press_drawn("m", "Hide Index Maps.")
        hidden = self.settled()
        # Only the text differs, in its box at the bottom left: no thumbnails,
        # no numbers, no legend.
        differing = changed(text, hidden)
        self.assertTrue(differing)
        box = lambda p: MARGIN <= p[0] < MARGIN + 18 * 8 + 1 and SIZE - 24 <= p[1] < SIZE - 2
        outside = [p for p in differing if not box(p)]
        self.assertLessEqual(len(outside), 10, outside[:20])
        lit = [p for p in differing if near(text.pixel(*p), WHITE)]
        self.assertGreater(len(lit), 150)
        # With shadows back the thumbnails are drawn from fresh maps.
        self.press_drawn("M", "Show Index Maps.")
        self.press_drawn("S", "Enable Shadow Mapping.")
        shown = self.settled()
        self.press_drawn("m", "Hide Index Maps.")
        self.assert_maps_shown(shown, self.settled(), 2)
        self.quit_cleanly()


class SwapIntervalTest(OwnStartTest):
    LINE = "No GLX swap control: -vsync is ignored, the driver's setting stays."

    def test_vsync_without_swap_control_runs_on(self):
        # This Xvfb's GLX offers no swap control: asked for either interval,
        # the program says so once and runs as usual; not asked, it is silent.
        for options, said in ((["-vsync", "0"], 1), (["-vsync", "1"], 1), (["-vs", "1"], 1),
                              ([], 0)):
            with self.subTest(options=options):
                self.end_previous()
                self.program = harness.Program(["-w", str(SIZE), "-h", str(SIZE)] + options,
                                               display=self.display).start()
                self.addCleanup(self.program.kill)
                self.window = self.program.wait_for_window(timeout=30)
                # Printed at start-up, before the textures load.
                report = self.program.wait_for_output("Loading")
                self.assertEqual(report.splitlines().count(self.LINE), said, report)
                harness.wait_for_title(self.window, keyshots.RATE_TITLE, self.display,
                                       timeout=keyshots.SLOW)
                self.assert_sound(self.program, self.window)
                self.quit_cleanly()


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
