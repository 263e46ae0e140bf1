"""What the key tests share: the program in a small window, its picture in
memory, and waits that know when a key has been handled and drawn."""

import re
import time

import harness

RATE_TITLE = r"^ *\d+\.\d\d FPS %s$" % re.escape(harness.DEFAULT_TITLE)

# Small windows keep the frames short on a loaded machine.
SIZE = 320
# A frame after a new combination of state may wait for llvmpipe to compile it.
SLOW = 60


def exact(text):
    return "^%s$" % re.escape(text)


def changed(a, b, tolerance=8):
    """(x, y) of every pixel whose colour differs by more than the tolerance."""
    found = []
    da, db = a.data, b.data
    for i in range(0, len(da), 3):
        if any(abs(da[i + c] - db[i + c]) > tolerance for c in range(3)):
            found.append(((i // 3) % a.width, (i // 3) // a.width))
    return found


def brightness(image):
    return sum(image.data) / len(image.data)


class KeyWindowTest(harness.ProgramTest):
    """One program per test, SIZE by SIZE, on the class's X server."""

    # A seed, where a test needs the same scene every run (None: the clock's).
    seed = None

    def setUp(self):
        seed = [] if self.seed is None else ["-seed", str(self.seed)]
        self.program = self.start(["-w", str(SIZE), "-h", str(SIZE)] + seed)
        self.window = self.program.wait_for_window(timeout=30)
        self.titles.mark()  # watching from the start
        # The capability report says what the window can do.
        self.program.wait_for_output("Loading")

    @property
    def titles(self):
        """The title watch on the current program's window, started on first
        use. (A later program's window may get the same id.)"""
        if getattr(self, "_titles_of", None) != (self.program, self.window):
            self._titles = self.watch_titles(self.window)
            self._titles_of = (self.program, self.window)
        return self._titles

    def press(self, key):
        harness.press_key(self.window, key, self.display)

    def title(self):
        return harness.window_title(self.window, self.display)

    def shot(self):
        return self.capture(self.window)

    def settled(self, timeout=SLOW):
        """The picture once three shots over more than a second agree: paused,
        only the easing of the eye and the help fade still move it, and a
        frame may take a while."""
        deadline = time.monotonic() + timeout
        shots = [self.shot()]
        while True:
            time.sleep(0.6)
            shots = shots[-2:] + [self.shot()]
            if len(shots) == 3 and all(not changed(a, shots[-1], 1) for a in shots[:-1]):
                return shots[-1]
            if time.monotonic() > deadline:
                self.fail("the picture never settled")

    def press_shown(self, key, message):
        """Presses key and waits until its message shows: the key has been
        handled. Returns the title mark just after the message."""
        since = self.titles.mark()
        self.press(key)
        return self.titles.wait_for(exact(message), since, timeout=SLOW)

    def press_drawn(self, key, message):
        """Presses key, then waits until the frame rate is back in the title:
        the timer ticks that free it run between frames, so by then a frame
        after the key has been drawn."""
        self.titles.wait_for(RATE_TITLE, self.press_shown(key, message), timeout=SLOW)

    def quit_cleanly(self):
        self.quit(self.program, self.window)
        self.assertEqual(self.program.stderr_text(), "")
