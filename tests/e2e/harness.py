"""End-to-end harness: runs the built program in a real window and drives it.

Standard library only; every call that waits is bounded by a timeout.

    import harness
    class MyTest(harness.ProgramTest):          # a private Xvfb per class
        def test_it(self):
            p = self.start(["-w", "320"])        # killed when the test ends
            win = p.wait_for_window()            # X window id (int)
            harness.window_title(win, self.display)
            harness.window_size(win, self.display)       # (width, height)
            image = self.capture(win)            # probes.Image, in memory
            self.assertRegionColour(image, 10, 10, 4, 4, (0, 0, 0))
            self.quit(p, win)                    # Esc, then exit code 0
            p.stdout_text(), p.stderr_text()

Lower down: XServer (a private Xvfb), Program (started, waited for, killed;
wait_exit kills and raises on timeout), the X tools, and watch / wait_until
for bounded waits on a condition instead of fixed sleeps. TitleWatch records
every title change, so a wait for a status message cannot miss it.
Program(args, display=NO_DISPLAY) runs with DISPLAY unset, as on a server;
a ProgramTest class with window = False has no Xvfb and runs all so.
Environment: TARNWICK_EXE (the program), TARNWICK_DATA (its working
directory, the texture images), TARNWICK_BOXPROBE (a lone message box).
Keys and mouse go through xdotool (XTest), after moving the pointer over
the target window so that focus is right without a window manager.
send_key sends a key to the window without moving the pointer.
Message boxes are found by caption: find_message_box / answer_message_box;
top_level_windows lists every window on the screen, boxes included, and
ProgramTest.assert_sound checks a program runs alone on it without a GL error.
resident_kib reads a process's resident memory.
Program.wait_for_window finds the program's window by its base title (the
-title value or the default), whatever the title shows at the moment: the
frame rate before it, or a status message in its place.
"""

import fcntl
import os
import re
import signal
import shutil
import subprocess
import tempfile
import time
import unittest

import probes

BOX_CLASS = "tarnwick-messagebox"
DEFAULT_TITLE = "Tarnwick -- 'H' Toggle Help Information"
COMMAND_TIMEOUT = 15


class HarnessError(AssertionError):
    """A wait ran out or a tool failed; fails the calling test."""


def watch(produce, accept, timeout, interval=0.1):
    """Calls produce() until accept(value) holds or timeout seconds pass;
    returns the last value, so the caller asserts on what was seen."""
    deadline = time.monotonic() + timeout
    while True:
        value = produce()
        if accept(value) or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def wait_until(condition, timeout, interval=0.1, what="the condition"):
    """Calls condition() until it returns something true and returns that;
    fails after timeout seconds."""
    value = watch(condition, bool, timeout, interval)
    if not value:
        raise HarnessError("%s did not hold within %ss" % (what, timeout))
    return value


# The display of a program that must find none: it runs with DISPLAY unset.
NO_DISPLAY = "no display"


def _x_env(display):
    env = dict(os.environ)
    if display is NO_DISPLAY:
        env.pop("DISPLAY", None)
    elif display:
        env["DISPLAY"] = display
    return env


def x_tool(args, display=None, timeout=COMMAND_TIMEOUT, check=True):
    """Runs an X tool (xdotool, xwininfo, import, ...) and returns its stdout."""
    try:
        done = subprocess.run(args, env=_x_env(display), capture_output=True,
                              text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise HarnessError("timed out: %s" % " ".join(args))
    if check and done.returncode != 0:
        raise HarnessError("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                                  done.stderr.strip()))
    return done.stdout


class XServer:
    """A private Xvfb on a free display number; stopped on exit."""

    def __init__(self, width=1280, height=1024, first=140, last=400):
        self.size = "%dx%dx24" % (width, height)
        self.numbers = range(first, last)
        self.process = None
        self.display = None
        self._claim = None

    @staticmethod
    def _claim_number(n):
        """An exclusive hold on display number n among harness users, or None.
        Two Xvfbs started on one number at the same moment can both survive
        Xvfb's own lock and steal each other's socket; this keeps them apart."""
        claim = open("/tmp/.tarnwick-harness-X%d" % n, "a")
        try:
            fcntl.flock(claim, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            claim.close()
            return None
        return claim

    def start(self):
        for n in self.numbers:
            if os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
                continue
            claim = self._claim_number(n)
            if claim is None:
                continue
            # -noreset: a client that connects while the server resets after
            # the last one left would be dropped.
            process = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", self.size,
                                        "-nolisten", "tcp", "-noreset"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and process.poll() is None:
                probe = subprocess.run(["xdpyinfo", "-display", ":%d" % n],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       timeout=COMMAND_TIMEOUT)
                if probe.returncode == 0 and self._owns(n, process):
                    self.process = process
                    self.display = ":%d" % n
                    self._claim = claim
                    return self
                time.sleep(0.1)
            _end(process)
            claim.close()
        raise HarnessError("no Xvfb could be started")

    @staticmethod
    def _owns(n, process):
        # Another harness may have taken the same number a moment earlier.
        try:
            with open("/tmp/.X%d-lock" % n) as lock:
                return process.poll() is None and int(lock.read().strip()) == process.pid
        except (OSError, ValueError):
            return False

    def stop(self):
        if self.process:
            _end(self.process)
            self.process = None
        # Released only once the server is gone, so the next holder starts clean.
        if self._claim:
            self._claim.close()
            self._claim = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def __del__(self):
        # A module that forgot tearDownModule must not leave an Xvfb behind.
        if hasattr(self, "_claim"):
            self.stop()


def _end(process, grace=3):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(grace)


class Program:
    """The built program (or another executable), with captured output."""

    def __init__(self, args=(), display=None, env=None, cwd=None, exe=None):
        self.exe = exe or os.environ.get("TARNWICK_EXE")
        if not self.exe:
            raise HarnessError("TARNWICK_EXE is not set")
        self.args = list(args)
        self.display = display or os.environ.get("DISPLAY")
        self.cwd = cwd or os.environ.get("TARNWICK_DATA") or os.getcwd()
        os.makedirs(self.cwd, exist_ok=True)
        self.extra_env = dict(env or {})
        self.process = None
        self.returncode = None
        self._out = self._err = None
        self._saved = {}

    def start(self):
        env = _x_env(self.display)
        env.setdefault("GALLIUM_DRIVER", "llvmpipe")
        env.update(self.extra_env)
        self._out = tempfile.TemporaryFile()
        self._err = tempfile.TemporaryFile()
        try:
            self.process = subprocess.Popen([self.exe] + self.args, cwd=self.cwd, env=env,
                                            stdin=subprocess.DEVNULL, stdout=self._out,
                                            stderr=self._err)
        except OSError:
            self._close_output()
            raise
        return self

    @property
    def pid(self):
        return self.process.pid

    def _read(self, which):
        stream = self._out if which == "stdout" else self._err
        if stream is None or stream.closed:
            return self._saved.get(which, "")
        stream.flush()
        stream.seek(0)
        return stream.read().decode("latin-1")

    def _close_output(self):
        # What the program wrote stays readable after the files are closed.
        for which in ("stdout", "stderr"):
            stream = self._out if which == "stdout" else self._err
            if stream is not None and not stream.closed:
                self._saved[which] = self._read(which)
                stream.close()

    def stdout_text(self):
        return self._read("stdout")

    def stderr_text(self):
        return self._read("stderr")

    def running(self):
        return self.process is not None and self.process.poll() is None

    def base_title(self):
        """The title the program was asked for: the value after the first
        -t ... -title argument, else the default title."""
        for i, arg in enumerate(self.args[:-1]):
            if len(arg) >= 2 and "-title".startswith(arg):
                return self.args[i + 1]
        return DEFAULT_TITLE

    def wait_for_window(self, name=None, timeout=20):
        """The program's window: the first visible one whose title matches
        the regex name; by default the one carrying base_title(), whatever
        its title shows now. Message boxes never count."""
        if name is not None:
            return wait_for_window(name, self.display, timeout, program=self)
        base = self.base_title()
        deadline = time.monotonic() + timeout
        while True:
            for window in search_windows(self.display, ""):
                props = window_properties(window, self.display)
                if props.get("WM_CLASS") == BOX_CLASS:
                    continue
                if props.get("WM_ICON_NAME") == base or base in props.get("WM_NAME", ""):
                    return window
            if not self.running():
                raise HarnessError("program ended (code %s) before its window %r appeared; "
                                   "stderr: %r" % (self.process.returncode, base,
                                                   self.stderr_text()))
            if time.monotonic() > deadline:
                raise HarnessError("no window titled %r within %ss" % (base, timeout))
            time.sleep(0.1)

    def wait_for_output(self, pattern, timeout=20, stream="stdout"):
        """Waits until stdout (or stderr) matches the regex; returns the text."""
        deadline = time.monotonic() + timeout
        read = self.stdout_text if stream == "stdout" else self.stderr_text
        while True:
            text = read()
            if re.search(pattern, text, re.M):
                return text
            if not self.running() or time.monotonic() > deadline:
                raise HarnessError("no %r on %s; got %r" % (pattern, stream, text))
            time.sleep(0.05)

    def wait_exit(self, timeout=20):
        """The exit code; on timeout the program is killed and the test fails.
        The output stays readable afterwards."""
        try:
            self.returncode = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            state = self.diagnosis()
            self.kill()
            raise HarnessError("program did not exit within %ss; %s" % (timeout, state))
        self._close_output()
        return self.returncode

    def cpu_seconds(self):
        """User and system time the process has used so far."""
        with open("/proc/%d/stat" % self.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def diagnosis(self):
        """What a program that should have ended is doing: how busy it is and,
        where gdb exists, where its main thread stands."""
        try:
            before = self.cpu_seconds()
            time.sleep(1.0)
            busy = "%.2f CPU seconds in the last second" % (self.cpu_seconds() - before)
        except OSError:
            return "gone"
        where = ""
        if shutil.which("gdb"):
            try:
                out = subprocess.run(["gdb", "-p", str(self.pid), "-batch", "-ex", "bt 12"],
                                     capture_output=True, text=True, timeout=60).stdout
                where = "; main thread: " + " | ".join(
                    line.strip() for line in out.splitlines() if line.startswith("#"))
            except (OSError, subprocess.TimeoutExpired):
                pass
        return busy + where

    def kill(self):
        """Ends the program if it still runs and releases the output files;
        what it wrote can still be read."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait(5)
        self._close_output()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.kill()

    def __del__(self):
        # Forgotten programs end with their owner; no reading at this point.
        # (__init__ may have failed before setting the fields.)
        process = getattr(self, "process", None)
        if process and process.poll() is None:
            process.kill()
            process.wait(5)
        for stream in (getattr(self, "_out", None), getattr(self, "_err", None)):
            if stream is not None and not stream.closed:
                stream.close()


def run_to_exit(args=(), display=None, env=None, timeout=30, exe=None):
    """Runs a program that ends by itself; returns (code, stdout, stderr)."""
    program = Program(args, display=display, env=env, exe=exe).start()
    try:
        code = program.wait_exit(timeout)
        return code, program.stdout_text(), program.stderr_text()
    finally:
        program.kill()


def window_properties(window, display=None):
    """The window's WM_NAME, WM_ICON_NAME and WM_CLASS (its instance name),
    each left out when the window has none; one xprop call."""
    out = x_tool(["xprop", "-id", str(window), "WM_NAME", "WM_ICON_NAME", "WM_CLASS"],
                 display, check=False)
    props = {}
    for line in out.splitlines():
        # xprop does not escape quotes inside the value: take up to the last one.
        match = re.match(r'(WM_\w+)\([^)]*\) = "(.*)"$', line)
        if match:
            props[match.group(1)] = match.group(2)
    if "WM_CLASS" in props:
        props["WM_CLASS"] = props["WM_CLASS"].split('", "')[0]
    return props


def window_class(window, display=None):
    """The WM_CLASS instance name of the window, "" when it has none."""
    return window_properties(window, display).get("WM_CLASS", "")


def search_windows(display, name, classname=None):
    """Visible window ids (ints) whose title matches the regex name,
    optionally only those of the WM_CLASS instance classname."""
    out = x_tool(["xdotool", "search", "--onlyvisible", "--name", name], display, check=False)
    found = [int(line) for line in out.split()]
    if classname is not None:
        found = [w for w in found if window_class(w, display) == classname]
    return found


def wait_for_window(name, display=None, timeout=20, classname=None, program=None):
    deadline = time.monotonic() + timeout
    while True:
        found = search_windows(display, name=name, classname=classname)
        if found:
            return found[0]
        if program is not None and not program.running():
            raise HarnessError("program ended (code %s) before a window %r appeared; stderr: %r"
                               % (program.process.returncode, name, program.stderr_text()))
        if time.monotonic() > deadline:
            raise HarnessError("no window %r within %ss" % (name, timeout))
        time.sleep(0.1)


def window_title(window, display=None):
    return x_tool(["xdotool", "getwindowname", str(window)], display).rstrip("\n")


def wait_for_title(window, pattern, display=None, timeout=10):
    """Waits until the title matches the regex; returns it."""
    deadline = time.monotonic() + timeout
    while True:
        title = window_title(window, display)
        if re.search(pattern, title):
            return title
        if time.monotonic() > deadline:
            raise HarnessError("title %r never matched %r" % (title, pattern))
        time.sleep(0.1)


class TitleWatch:
    """Every title the window shows from now on, as X reports the changes
    (xprop -spy), so a wait sees a message however briefly it stood and
    however slowly the test looked. mark() is the count of titles seen so
    far; wait_for(pattern, since) waits for a title after that mark that
    matches and returns the mark just after it. close() ends the watch;
    ProgramTest.watch_titles closes it when the test ends."""

    def __init__(self, window, display=None):
        import threading
        self._titles = []
        self._changed = threading.Condition()
        self._process = subprocess.Popen(
            ["xprop", "-spy", "-id", str(window), "WM_NAME"], env=_x_env(display),
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, errors="replace")
        self.window = window
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        # xprop prints the title it finds first; changes after it are reported.
        self.wait_for("", 0, COMMAND_TIMEOUT)

    @staticmethod
    def _parse(line):
        # WM_NAME(STRING) = "text", with quote and backslash escaped.
        _, sep, value = line.rstrip("\n").partition(" = ")
        if not sep or len(value) < 2 or value[0] != '"' or value[-1] != '"':
            return None
        return re.sub(r"\\(.)", r"\1", value[1:-1])

    def _read(self):
        for line in self._process.stdout:
            title = self._parse(line)
            if title is None:
                continue
            with self._changed:
                self._titles.append(title)
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    def mark(self):
        with self._changed:
            return len(self._titles)

    def wait_for(self, pattern, since=0, timeout=10):
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for index in range(since, len(self._titles)):
                    if re.search(pattern, self._titles[index]):
                        return index + 1
                left = deadline - time.monotonic()
                if left <= 0 or self._process.poll() is not None:
                    seen = self._titles[since:][-5:]
                    raise HarnessError("no title matched %r within %ss; last seen %r"
                                       % (pattern, timeout, seen))
                self._changed.wait(min(left, 0.5))

    def close(self):
        if self._process.poll() is None:
            self._process.kill()
        self._process.wait(timeout=COMMAND_TIMEOUT)
        self._process.stdout.close()


def window_geometry(window, display=None):
    """(x, y, width, height) of the window, position relative to the root."""
    out = x_tool(["xwininfo", "-id", str(window)], display)
    fields = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        fields[key] = value.strip()
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
            int(fields["Width"]), int(fields["Height"]))


def window_size(window, display=None):
    return window_geometry(window, display)[2:]


def point_at(window, x, y, display=None):
    x_tool(["xdotool", "mousemove", "--window", str(window), str(x), str(y)], display)


def press_key(window, key, display=None):
    """A real key event (XTest) with the pointer over the window; key is a
    keysym name such as "Escape", "Return", "a" or "space"."""
    point_at(window, 5, 5, display)
    x_tool(["xdotool", "key", "--delay", "20", key], display)


def type_keys(window, keys, display=None):
    for key in keys:
        press_key(window, key, display)


def drag(window, start, end, button=1, display=None, steps=8, hold=0.0):
    """Presses button at start (window pixels), moves to end in steps, holds
    it there for hold seconds, releases. The program reads the pointer once a
    frame: a drag that must end where it ends needs a hold of a few frames."""
    point_at(window, start[0], start[1], display)
    x_tool(["xdotool", "mousedown", str(button)], display)
    try:
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            point_at(window, x, y, display)
            time.sleep(0.02)
        time.sleep(hold)
    finally:
        x_tool(["xdotool", "mouseup", str(button)], display)


def click(window, x, y, button=1, display=None):
    point_at(window, x, y, display)
    x_tool(["xdotool", "click", str(button)], display)


def capture(window, display=None):
    """The window's picture in memory (a probes.Image), read once."""
    return probes.capture(window, _x_env(display))


def posix_escape(text):
    """Escapes text for the POSIX extended regexes that xdotool matches with."""
    return "".join("\\" + c if c in ".[]{}()\\*+?^$|" else c for c in text)


def find_message_box(caption, display=None, timeout=20):
    """The window id of the message box with exactly this caption."""
    return wait_for_window("^%s$" % posix_escape(caption), display, timeout, classname=BOX_CLASS)


def answer_message_box(caption, key="Return", display=None, timeout=20):
    """Finds the box and answers it with a key; returns its window id."""
    box = find_message_box(caption, display, timeout)
    press_key(box, key, display)
    return box


def window_exists(window, display=None):
    out = x_tool(["xwininfo", "-id", str(window)], display, check=False)
    return "Map State: IsViewable" in out


def send_key(window, key, display=None):
    """A key event sent straight to the window (xdotool key --window), so the
    pointer can stay where a drag left it. Not for a key that closes the
    window: its release would go to a window that is gone (use press_key)."""
    x_tool(["xdotool", "key", "--window", str(window), key], display)


def root_window(display=None):
    out = x_tool(["xwininfo", "-root"], display)
    return int(re.search(r"Window id: (0x[0-9a-fA-F]+)", out).group(1), 16)


def top_level_windows(display=None):
    """The mapped children of the root window: without a window manager, the
    program's window and any box it opened."""
    out = x_tool(["xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ""],
                 display, check=False)
    root = root_window(display)
    return [w for w in (int(line) for line in out.split()) if w != root]


def resident_kib(pid):
    """VmRSS of the process in KiB, None once it is gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


# The texture images a run reads from the folder it starts in.
IMAGES = ["spot.ppm", "spot2.ppm", "object.ppm", "floor.ppm", "floor.pgm", "help.ppm"]


def png_size(path):
    """(width, height) of a PNG file; fails on anything else."""
    with open(path, "rb") as picture:
        head = picture.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", head
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


class ProgramTest(unittest.TestCase):
    """Base of the end-to-end tests: a private Xvfb for each test class, so
    pointer, focus and window names never clash with tests running in
    parallel, and the steps every test takes on it."""

    server = None
    # False for a class whose runs end by themselves and whose pictures,
    # files and exit codes are all it tests: they run with no X server, as
    # on a build server, and draw off-screen.
    window = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = XServer().start() if cls.window else None

    @classmethod
    def tearDownClass(cls):
        if cls.server:
            cls.server.stop()
        super().tearDownClass()

    @property
    def display(self):
        return self.server.display if self.server else NO_DISPLAY

    def image_folder(self, prefix, images=IMAGES):
        """A folder of its own holding the named images (links to the built
        ones), removed when the test ends."""
        path = tempfile.mkdtemp(prefix=prefix)
        self.addCleanup(shutil.rmtree, path, True)
        data = os.environ["TARNWICK_DATA"]
        for name in images:
            os.symlink(os.path.join(data, name), os.path.join(path, name))
        return path

    def run_to_end(self, args, cwd, limit, env=None):
        """(exit code, stdout, stderr) of a run that must end by itself
        within limit seconds, with no message box left on the screen."""
        with self.program(args, cwd=cwd, env=env) as program:
            code = program.wait_exit(limit)
            self.assert_no_box()
            return code, program.stdout_text(), program.stderr_text()

    def program(self, args=(), env=None, cwd=None, exe=None):
        """A program on this class's server, not started: for `with`, so it
        ends with its block (one subtest cannot take the next one's keys)."""
        return Program(args, display=self.display, env=env, cwd=cwd, exe=exe)

    def start(self, args=(), env=None, cwd=None, exe=None):
        """A started program that is killed when the test ends."""
        program = self.program(args, env, cwd, exe).start()
        self.addCleanup(program.kill)
        return program

    def quit(self, program, window, timeout=20):
        """Esc ends the program with exit code 0."""
        press_key(window, "Escape", self.display)
        self.assertEqual(program.wait_exit(timeout), 0, program.stderr_text())

    def find_box(self, caption, timeout=20):
        return find_message_box(caption, self.display, timeout)

    def watch_titles(self, window):
        """A TitleWatch on window that ends with the test."""
        watch = TitleWatch(window, self.display)
        self.addCleanup(watch.close)
        return watch

    def answer_box(self, caption, key="Return", timeout=20):
        return answer_message_box(caption, key, self.display, timeout)

    def assert_no_box(self):
        self.assertEqual(search_windows(self.display, ".*", BOX_CLASS), [])

    def assert_sound(self, program, window):
        """Still running, the program's window the only one on the screen (no
        message box), and no GL error reported."""
        self.assertTrue(program.running(), "ended with %s; stderr: %r"
                        % (program.process.poll(), program.stderr_text()))
        self.assert_no_box()
        self.assertEqual(top_level_windows(self.display), [window])
        self.assertNotIn("OpenGL Error", program.stderr_text())

    def capture(self, window):
        return capture(window, self.display)

    def assertRegionColour(self, image, x, y, w, h, expected, tolerance=None):
        """Every pixel of the region is the expected colour within the
        tolerance (by default the one of the picture's bit depth)."""
        result = probes.probe_region(image, x, y, w, h, expected, tolerance)
        self.assertTrue(result, str(result))
