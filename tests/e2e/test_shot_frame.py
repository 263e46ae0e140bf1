"""-shot after N frames saves frame N. The count to check it against is key
W's, which saves the next frame drawn after the key and knows nothing of
-bench: typed by -keys after frame 1, it saves frame 2."""

import os
import shutil
import sys
import tempfile
import unittest

import harness

IMAGES = ["spot.ppm", "spot2.ppm", "object.ppm", "floor.ppm", "floor.pgm", "help.ppm"]
RUN_LIMIT = 60


class ShotFrameTest(harness.ProgramTest):
    window = False

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarnwick-frame-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        data = os.environ["TARNWICK_DATA"]
        for name in IMAGES:
            os.symlink(os.path.join(data, name), os.path.join(self.folder, name))

    def pictures(self, frames):
        """(the -shot picture after the given frames, key W's picture of
        frame 2 or None), as bytes, from one run."""
        shot = os.path.join(self.folder, "shot.png")
        kept = os.path.join(self.folder, "tarnwick-0001.png")
        for path in (shot, kept):
            if os.path.exists(path):
                os.remove(path)
        args = ["-seed", "7", "-w", "160", "-h", "120", "-bench", str(frames), "-keys", "w",
                "-shot", shot]
        with self.program(args, cwd=self.folder) as program:
            self.assertEqual(program.wait_exit(RUN_LIMIT), 0, program.stderr_text())
        with open(shot, "rb") as picture:
            taken = picture.read()
        if not os.path.exists(kept):
            return taken, None
        with open(kept, "rb") as picture:
            return taken, picture.read()

    def test_the_shot_is_the_frame_counted_apart(self):
        shot2, frame2 = self.pictures(2)
        self.assertIsNotNone(frame2, "key W saved no frame 2")
        self.assertEqual(shot2, frame2, "-bench 2 -shot did not save frame 2")
        # The scene moves from frame to frame, so one frame early or late
        # would not pass for frame 2.
        shot1, none = self.pictures(1)
        self.assertIsNone(none, "a run of one frame drew a second")
        self.assertNotEqual(shot1, frame2)
        shot3, frame2_again = self.pictures(3)
        self.assertEqual(frame2_again, frame2)
        self.assertNotEqual(shot3, frame2)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
