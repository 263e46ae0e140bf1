"""Soak: a minute with the frame-rate text on and the title rewritten every
second must not make the program's resident memory grow."""

import re
import sys
import time
import unittest

import harness

SECONDS = 70
# Start-up settles within this; growth is counted from here.
SETTLED_AT = 10
ALLOWED_GROWTH_KIB = 4 * 1024
# Every few seconds a status message takes the title for a while.
MESSAGE_EVERY = 5
RATE = re.compile(r"^ *(\d+\.\d\d) FPS ")


class SoakTest(harness.ProgramTest):
    def test_resident_memory_stays_flat(self):
        program = self.start(["-FPS"])
        window = program.wait_for_window(timeout=30)
        samples, titles = [], []
        start = time.monotonic()
        for second in range(SECONDS + 1):
            # One sample at every whole second after the window appeared.
            time.sleep(max(0.0, start + second - time.monotonic()))
            rss = harness.resident_kib(program.pid)
            self.assertIsNotNone(rss, "ended after %d s; stderr: %r"
                                 % (second, program.stderr_text()))
            self.assertTrue(program.running(), program.stderr_text())
            samples.append(rss)
            titles.append(harness.window_title(window, self.display))
            if second % MESSAGE_EVERY == 2:
                # Reflection off and on again: two messages, the scene unchanged.
                harness.send_key(window, "r", self.display)
                harness.send_key(window, "r", self.display)
        growth = samples[-1] - samples[SETTLED_AT]
        print("VmRSS KiB: start %d, at %d s %d, last %d, min %d, max %d; growth %d"
              % (samples[0], SETTLED_AT, samples[SETTLED_AT], samples[-1], min(samples),
                 max(samples), growth), file=sys.stderr)
        print("every second: %s" % " ".join(str(s) for s in samples), file=sys.stderr)
        self.assertLessEqual(growth, ALLOWED_GROWTH_KIB, samples)
        # The title really was rewritten with fresh rates all along.
        rates = [m.group(1) for m in map(RATE.match, titles) if m]
        self.assertGreater(len(set(rates)), 5, titles)
        self.assert_sound(program, window)
        self.quit(program, window)
        self.assertNotIn("OpenGL Error", program.stderr_text())


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
