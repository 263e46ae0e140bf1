"""The frame step by step: -passes writes one picture a step and a sheet of
them all where the user stands, its last step the -shot picture, and ends
with one line and code 1 on a folder it cannot write; keys x and X step
through the frame in a live window and name each step in the title."""

import os
import re
import sys
import unittest

import harness
import keyshots
from keyshots import exact

END_LIMIT = 120
SIDE = 160
RUN = ["-seed", "22", "-w", str(SIDE), "-h", str(SIDE), "-bench", "40"]
STEP_FILE = re.compile(r"^(\d\d)-[a-z0-9-]+\.png$")
# The fixed-function passes with index maps, two spot lights, reflection
# and light volumes.
FIXED_STEPS = 13


class PassesTest(harness.ProgramTest):
    def folder(self):
        return self.image_folder("tarnwick-passes-")

    def run_to_end(self, args, cwd):
        return super().run_to_end(args, cwd, END_LIMIT)

    def test_every_step_a_picture_and_a_sheet(self):
        cwd = self.folder()
        # Shader passes: every light in one pass, so fewer steps.
        for extra, steps, first in (([], FIXED_STEPS, "index"),
                                    (["-depth"], FIXED_STEPS, "depth"),
                                    (["-glsl"], 9, "index")):
            with self.subTest(extra=extra):
                out_dir = "steps" + "".join(extra)
                code, out, err = self.run_to_end(
                    RUN + extra + ["-passes", out_dir, "-shot", out_dir + ".png"], cwd)
                self.assertEqual(code, 0, err)
                if extra == ["-glsl"] and "fixed-function passes are used" in out:
                    self.skipTest("no shader passes here")
                if extra == ["-depth"] and "index maps are drawn" in out:
                    self.skipTest("no depth maps here")
                names = sorted(os.listdir(os.path.join(cwd, out_dir)))
                self.assertEqual(names[-1], "sheet.png")
                pictures = names[:-1]
                self.assertEqual(len(pictures), steps, names)
                for number, name in enumerate(pictures, 1):
                    match = STEP_FILE.match(name)
                    self.assertTrue(match, name)
                    self.assertEqual(int(match.group(1)), number)
                    self.assertEqual(harness.png_size(os.path.join(cwd, out_dir, name)), (SIDE, SIDE))
                self.assertEqual(pictures[0], "01-%s-map-of-light-0.png" % first)
                # The last step is the frame -shot writes, byte for byte.
                with open(os.path.join(cwd, out_dir, pictures[-1]), "rb") as last, \
                        open(os.path.join(cwd, out_dir + ".png"), "rb") as shot:
                    self.assertEqual(last.read(), shot.read())
                # Four half-size cells a row, each with its caption under it.
                width, height = harness.png_size(os.path.join(cwd, out_dir, "sheet.png"))
                self.assertEqual(width, 8 + 4 * (SIDE // 2 + 8))
                rows = (steps + 3) // 4
                self.assertEqual(height, 8 + rows * (SIDE // 2 + 4 * 11 + 2 + 8))
                # Nothing else was left in the folder.
                self.assertFalse([n for n in names if not n.endswith(".png")])

    def test_a_frame_held_short_by_key_x_still_ends_with_the_whole_frame(self):
        # x holds the scene and shows step 1 only: the last file is still the
        # whole frame of that scene, the one a run paused there draws.
        cwd = self.folder()
        code, _, err = self.run_to_end(RUN + ["-keys", "x", "-passes", "held"], cwd)
        self.assertEqual(code, 0, err)
        code, _, err = self.run_to_end(RUN + ["-keys", "p", "-shot", "paused.png"], cwd)
        self.assertEqual(code, 0, err)
        names = sorted(os.listdir(os.path.join(cwd, "held")))
        self.assertEqual(len(names), FIXED_STEPS + 1, names)
        with open(os.path.join(cwd, "held", names[-2]), "rb") as last, \
                open(os.path.join(cwd, "paused.png"), "rb") as paused:
            self.assertEqual(last.read(), paused.read())

    def test_a_folder_it_cannot_write_ends_the_run(self):
        cwd = self.folder()
        a_file = os.path.join(cwd, "floor.ppm")
        missing = os.path.join(cwd, "none", "deeper")
        locked = os.path.join(cwd, "locked")
        os.mkdir(locked, 0o555)
        cases = [
            (a_file, "not a folder"),
            (missing, "No such file or directory"),
            ("", "no folder name"),
        ]
        if os.geteuid() != 0:
            cases.append((locked, "Permission denied"))
        for folder, reason in cases:
            with self.subTest(folder=folder):
                code, out, err = self.run_to_end(RUN + ["-passes", folder], cwd)
                self.assertEqual(code, 1, out + err)
                self.assertEqual(err.splitlines(), [
                    '-passes: can\'t write into "%s" (%s); the run does not start.'
                    % (folder, reason)])
                self.assertNotIn("Loading", out)
        self.assertFalse(os.path.exists(os.path.join(cwd, "none")))

    def test_a_new_folder_is_made_where_the_user_stands(self):
        cwd = self.folder()
        code, out, err = self.run_to_end(RUN + ["-passes", "fresh"], cwd)
        self.assertEqual(code, 0, err)
        self.assertIn("sheet.png", os.listdir(os.path.join(cwd, "fresh")))


class SteppingKeysTest(keyshots.KeyWindowTest):
    seed = 22

    def test_x_and_x_step_through_the_frame_and_back_to_live(self):
        if "texture_env_combine" not in self.program.stdout_text():
            self.skipTest("the steps here assume shadows")
        self.press_shown("p", "Pause!!")
        live = self.shot() if os.environ.get("TARNWICK_DRIVER") == "zink" else self.settled()
        steps = FIXED_STEPS
        for key, title in [
                ("x", "Step 1 of %d: Index Map of Light 0." % steps),
                ("x", "Step 2 of %d: Index Map of Light 1." % steps),
                ("x", "Step 3 of %d: Mirror Image, Ambient." % steps),
                ("X", "Step 2 of %d: Index Map of Light 1." % steps),
                ("X", "Step 1 of %d: Index Map of Light 0." % steps),
                ("X", "Live Frame."),
                ("X", "Step %d of %d: Scene, Light Volumes." % (steps, steps)),
                ("X", "Step %d of %d: Scene, Light 1 (Index Test Cuts the Shadow)."
                 % (steps - 1, steps))]:
            self.press_shown(key, title)
        # Short of the volumes, the window shows the frame without them. (On
        # zink under Xvfb a window capture does not follow the frames at all:
        # two of a running scene 1.5 s apart are the same; the titles still
        # say what is drawn.)
        if os.environ.get("TARNWICK_DRIVER") != "zink":
            without = self.settled()
            self.assertTrue(keyshots.changed(without, live))
        self.press_shown("x", "Step %d of %d: Scene, Light Volumes." % (steps, steps))
        self.press_shown("x", "Live Frame.")
        self.quit_cleanly()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:])
