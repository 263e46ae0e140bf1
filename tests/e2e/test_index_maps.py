"""The index-map view (key M, option -maps) and the -vsync option. Seeded
runs: a picture with the map view and one without it, the keys typed
between the same two frames, differ only where the map view draws. (The
title messages of key M, as a live window shows them, are the keys test's.)"""

import sys
import unittest

import shots
from keyshots import SIZE, changed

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


class IndexMapsTest(shots.ShotTest):
    window = False

    common = ["-seed", "7", "-w", str(SIZE), "-h", str(SIZE)]
    # Light patterns sampled anisotropically are slow on llvmpipe.
    FIRST = "U"

    # The capability report of the class's first run: the map view needs
    # shadow mapping.
    report = None

    def setUp(self):
        super().setUp()
        cls = type(self)
        if cls.report is None:
            picture, cls.report = self.run_shot([], self.FIRST)
            self.assertEqual(picture.size, (SIZE, SIZE))
        if "texture_env_combine" not in cls.report:
            self.skipTest("no shadow mapping here: %r" % cls.report)

    def pictures(self, options, *keys):
        """The pictures of runs with the options, one for each key string."""
        return self.shots([(self.FIRST + k, options) for k in keys])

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
        # (options, whether the first M shows the view)
        # (-maps itself starts the other tests.)
        for options, shows in (([], True), (["-ma"], False)):
            with self.subTest(options=options):
                start, toggled, back = self.pictures(options, "", "m", "mM")
                shown, hidden = (toggled, start) if shows else (start, toggled)
                self.assert_maps_shown(shown, hidden, 2)
                # Pressed twice, M leaves the picture as it began.
                self.assertLess(len(changed(start, back)), 10)

    def test_one_thumbnail_per_light(self):
        lights = (1, 3, 4)
        pictures = self.pictures(["-maps"], *[k for n in lights for k in (str(n), "%dm" % n)])
        for index, count in enumerate(lights):
            with self.subTest(lights=count):
                shown, hidden = pictures[2 * index:2 * index + 2]
                self.assert_maps_shown(shown, hidden, count)

    def test_without_shadows_it_says_so(self):
        text, hidden, shown, shown_hidden = self.pictures(["-maps"], "s", "sm", "smMS", "smMSm")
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
        self.assert_maps_shown(shown, shown_hidden, 2)


class SwapIntervalTest(shots.ShotTest):
    LINE = "No GLX swap control: -vsync is ignored, the driver's setting stays."
    common = ["-w", str(SIZE), "-h", str(SIZE)]

    def test_vsync_without_swap_control_runs_on(self):
        # This Xvfb's GLX offers no swap control: asked for either interval,
        # the program says so once and runs its frames as usual; not asked,
        # it is silent.
        for options, said in ((["-vsync", "0"], 1), (["-vsync", "1"], 1), (["-vs", "1"], 1),
                              ([], 0)):
            with self.subTest(options=options):
                _, report = self.run_shot(options)
                # Printed at start-up, before the textures load.
                self.assertEqual(report.splitlines().count(self.LINE), said, report)
                if said:
                    self.assertLess(report.index(self.LINE), report.index("Loading"))


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
