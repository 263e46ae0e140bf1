"""The running frame loop: the frame rate in the title, the moving scene,
window sizes down to 1 by 1, and the view steered by mouse drags."""

import re
import sys
import time
import unittest

import harness
from probes import differing_pixels

# The rate, " FPS", a blank and the base title.
RATE_TITLE = r"^ *\d+\.\d\d FPS %s$" % re.escape(harness.DEFAULT_TITLE)
# Pixels of the default 480 x 480 window.
WINDOW_AREA = 480 * 480


def scene_mask(image):
    """Which pixels show the floor or an object: the background never has red."""
    return [red > 8 for red in image.channel(0)]


def differing(a, b):
    return sum(1 for x, y in zip(a, b) if x != y)


class FrameLoopTest(harness.ProgramTest):
    def setUp(self):
        self.program = self.start()
        # The frame rate soon stands before the base title.
        self.window = self.program.wait_for_window(re.escape(harness.DEFAULT_TITLE) + "$",
                                                   timeout=30)

    def shot(self):
        return self.capture(self.window)

    def title(self):
        return harness.window_title(self.window, self.display)

    def assert_healthy(self):
        self.assertTrue(self.program.running(), self.program.stderr_text())
        self.assertEqual(self.program.stderr_text(), "")
        self.assert_no_box()

    def await_timer_tick(self, timeout=3.0):
        """Waits until the once-a-second timer writes a new rate into the
        title, at most timeout seconds (two ticks may well show one rate)."""
        title = self.title()
        harness.watch(self.title, lambda now: now != title, timeout)

    def scene_covers(self, image, share):
        return sum(scene_mask(image)) > image.width * image.height * share

    def settled_pair(self, share=1 / 20, timeout=30.0):
        """Two successive pictures once the scene covers the share of the
        window and its area holds still: at the start the eye eases from close
        by to its distance frame by frame, and after a left drag the view spins
        on for a while; both take seconds on a loaded machine."""
        pictures = [self.shot()]

        def next_pair():
            pictures.append(self.shot())
            del pictures[:-2]
            return pictures

        def still(pair):
            first, second = (sum(scene_mask(p)) for p in pair)
            return (self.scene_covers(pair[1], share)
                    and abs(first - second) < pair[1].width * pair[1].height // 100)

        return harness.watch(next_pair, still, timeout, interval=0.05)

    def watch_scene_area(self, reached, timeout=10.0):
        """The scene's area once reached(area) holds, or the last one seen."""
        return harness.watch(lambda: sum(scene_mask(self.shot())), reached, timeout,
                             interval=0.2)

    def quit_program(self):
        self.quit(self.program, self.window)

    def test_title_reads_rate_blank_and_base_title(self):
        title = harness.wait_for_title(self.window, RATE_TITLE, self.display, timeout=10)
        field = title.split(" FPS")[0]
        self.assertGreaterEqual(len(field), 7)  # padded to seven characters
        rate = float(field)
        self.assertGreater(rate, 0.0)
        # The once-a-second tick keeps measuring and keeps the form.
        self.await_timer_tick()
        self.await_timer_tick()
        self.assertRegex(self.title(), RATE_TITLE)
        self.assert_healthy()
        self.quit_program()

    def test_scene_moves(self):
        first = self.settled_pair()[1]
        self.assertTrue(self.scene_covers(first, 1 / 20))
        enough = first.width * first.height // 20
        second = harness.watch(self.shot, lambda s: differing_pixels(first, s) > enough,
                               timeout=10, interval=0.2)
        self.assertEqual(first.size, second.size)
        self.assertGreater(differing_pixels(first, second), enough)
        self.assert_healthy()
        self.quit_program()

    def test_every_window_size_keeps_it_running(self):
        sizes = [(640, 360), (1, 1), (200, 600), (1, 1), (480, 480)]
        for width, height in sizes:
            with self.subTest(size=(width, height)):
                harness.x_tool(["xdotool", "windowsize", str(self.window), str(width),
                                str(height)], self.display)
                harness.wait_until(
                    lambda: harness.window_size(self.window, self.display) == (width, height),
                    10, what="the window size %dx%d" % (width, height))
                if min(width, height) >= 100:
                    # Drawn again at the new size (the picture holds only the part
                    # on the screen: the window may stand a pixel off its top left).
                    left, top, _, _ = harness.window_geometry(self.window, self.display)
                    visible = (width + min(left, 0), height + min(top, 0))
                    image = harness.watch(self.shot, lambda i: i.size == visible
                                          and self.scene_covers(i, 1 / 20), 10, interval=0.2)
                    self.assertEqual(image.size, visible)
                    self.assertTrue(self.scene_covers(image, 1 / 20))
                self.await_timer_tick()
                self.assert_healthy()
        # Back at full size the scene is drawn again.
        self.assertGreater(sum(scene_mask(self.shot())), WINDOW_AREA // 20)
        harness.wait_for_title(self.window, RATE_TITLE, self.display, timeout=5)
        self.quit_program()

    def test_drags_steer_the_view(self):
        # What the animation alone changes in the floor's outline between two pictures...
        before, still = (scene_mask(p) for p in self.settled_pair())
        baseline = differing(before, still)
        # ...against what a left drag across half the window changes. The view turns
        # once the frames after the drag are drawn, later on a loaded machine, so the
        # picture is watched until it has turned, within a bound.
        harness.drag(self.window, (120, 240), (360, 240), button=1, display=self.display)
        enough = 2 * baseline + WINDOW_AREA // 50
        turned = harness.watch(lambda: scene_mask(self.shot()),
                               lambda mask: differing(still, mask) > enough, 10, interval=0.2)
        self.assertGreater(differing(still, turned), enough)

        # A right drag to the top edge pulls the eye back to 32: the scene shrinks.
        # The eye eases towards its target frame by frame, so on a loaded machine
        # the picture is watched until it gets there, within a bound. The area to
        # compare with is the largest seen over a second once the spin has come
        # to rest: on a loaded machine "at rest" may still be a slow turn.
        self.settled_pair(share=0)
        area = 0
        for _ in range(5):
            area = max(area, sum(scene_mask(self.shot())))
            time.sleep(0.2)
        harness.drag(self.window, (240, 240), (240, 0), button=3, display=self.display, hold=1.0)
        far = self.watch_scene_area(lambda a: a < area * 0.6)
        self.assertLess(far, area * 0.6)
        # To the bottom edge the eye comes close: the scene fills more of the window.
        harness.drag(self.window, (240, 0), (240, 400), button=3, display=self.display, hold=1.0)
        near = self.watch_scene_area(lambda a: a > far * 2)
        self.assertGreater(near, far * 2)
        self.assert_healthy()
        self.quit_program()


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
