"""The program's frame: banner, window options, Esc, and real message boxes."""

import os
import re
import sys
import unittest

import harness

server = None


def setUpModule():
    global server
    server = harness.XServer().start()


def tearDownModule():
    server.stop()


def title_pattern(base):
    # The frame rate may already stand before the base title.
    return r"^(.* )?%s$" % harness.posix_escape(base)


class WindowTest(unittest.TestCase):
    def start(self, args=(), env=None):
        program = harness.Program(args, display=server.display, env=env).start()
        self.addCleanup(program.kill)
        return program

    def quit_with_escape(self, program, window):
        harness.press_key(window, "Escape", server.display)
        self.assertEqual(program.wait_exit(20), 0, program.stderr_text())

    def test_default_window_banner_and_escape(self):
        program = self.start()
        window = program.wait_for_window(timeout=30)
        self.assertEqual(harness.window_size(window, server.display), (480, 480))
        self.assertRegex(harness.window_title(window, server.display),
                         title_pattern(harness.DEFAULT_TITLE))
        # The banner, a credits text of several lines, then one empty line.
        head, blank, rest = program.stdout_text().partition("\n\n")
        self.assertEqual(blank, "\n\n")
        lines = head.split("\n")
        self.assertEqual(lines[0], "Tarnwick-1.2")
        self.assertGreaterEqual(len(lines), 3)
        self.assertNotIn("", lines)
        # The capability report follows at once, starting with the alpha planes.
        self.assertRegex(rest.split("\n")[0], "[Aa]lpha plane")
        self.quit_with_escape(program, window)
        self.assertEqual(program.stderr_text(), "")

    def test_options_shape_the_window(self):
        cases = [
            (["-w", "320", "-h", "200"], (320, 200), harness.DEFAULT_TITLE),
            (["-width", "640", "-height", "360"], (640, 360), harness.DEFAULT_TITLE),
            (["-width", "300", "-width", "500"], (300, 480), harness.DEFAULT_TITLE),
            (["-t", "My Demo"], (480, 480), "My Demo"),
            (["-title", "Tarnwick probe", "-heig", "256"], (480, 256), "Tarnwick probe"),
        ]
        for args, size, title in cases:
            # Each program ends with its subtest, so a failed one cannot take
            # the next one's keys.
            with self.subTest(args=args), harness.Program(args, display=server.display) as program:
                window = program.wait_for_window(timeout=30)
                self.assertEqual(harness.window_size(window, server.display), size)
                self.assertRegex(harness.window_title(window, server.display),
                                 title_pattern(title))
                self.quit_with_escape(program, window)

    def test_glut_sees_leading_entries_of_the_original_arguments(self):
        # GLUT gets as many leading entries of the unchanged argument vector
        # as the options left over, recognised options included.
        cases = [
            (["-geometry", "+40+30", "-w", "200"], True),
            (["-w", "200", "-geometry", "+40+30"], False),
        ]
        for args, placed in cases:
            with self.subTest(args=args), harness.Program(args, display=server.display) as program:
                window = program.wait_for_window(timeout=30)
                x, y, width, height = harness.window_geometry(window, server.display)
                self.assertEqual((width, height), (200, 480))
                self.assertEqual((x, y) == (40, 30), placed)
                self.quit_with_escape(program, window)

    def test_other_keys_do_not_end_the_program(self):
        program = self.start(["-t", "Tarnwick keys"])
        window = program.wait_for_window(title_pattern("Tarnwick keys"), timeout=30)
        harness.press_key(window, "q", server.display)
        harness.press_key(window, "Return", server.display)
        self.assertTrue(program.running())
        self.quit_with_escape(program, window)


class MessageBoxTest(unittest.TestCase):
    def probe(self, text, caption, style="0x10"):
        """A lone box, to be started with `with`: it ends with the block, so
        a box left open by a failed case cannot cover the next one."""
        exe = os.environ.get("TARNWICK_BOXPROBE")
        if not exe:
            self.fail("TARNWICK_BOXPROBE is not set")
        return harness.Program([text, caption, style], display=server.display, exe=exe)

    def test_box_is_answered_by_key_or_click(self):
        answers = [
            ("Return", None),
            ("Escape", None),
            ("KP_Enter", None),
            (None, "click"),
        ]
        for key, action in answers:
            caption = "Probe %s" % (key or action)
            with self.subTest(key=key, action=action), \
                    self.probe("Something went wrong", caption) as program:
                box = harness.find_message_box(caption, server.display)
                self.assertEqual(harness.window_title(box, server.display), caption)
                # Modal: the caller waits for the answer.
                self.assertTrue(program.running())
                self.assertNotIn("answer", program.stdout_text())
                if key:
                    harness.press_key(box, key, server.display)
                else:
                    width, height = harness.window_size(box, server.display)
                    harness.click(box, width // 2, height - 16 - 13, display=server.display)
                self.assertEqual(program.wait_exit(10), 0)
                self.assertEqual(program.stdout_text(), "showing\nanswer 1\n")

    def test_unrelated_key_and_click_leave_the_box_open(self):
        with self.probe("Stay open", "Probe stays") as program:
            box = harness.find_message_box("Probe stays", server.display)
            harness.press_key(box, "x", server.display)
            harness.click(box, 3, 3, display=server.display)
            program.wait_for_output("showing")
            self.assertTrue(harness.window_exists(box, server.display))
            self.assertTrue(program.running())
            harness.press_key(box, "Return", server.display)
            self.assertEqual(program.wait_exit(10), 0)

    def test_each_text_line_gets_its_own_row(self):
        heights = []
        for lines in (1, 4):
            caption = "Probe lines %d" % lines
            text = "\n".join("line %d" % i for i in range(lines))
            with self.probe(text, caption, "0x30") as program:
                box = harness.find_message_box(caption, server.display)
                heights.append(harness.window_size(box, server.display)[1])
                harness.press_key(box, "Return", server.display)
                self.assertEqual(program.wait_exit(10), 0)
        self.assertGreater(heights[1], heights[0] + 2 * 10)

    def test_failed_start_up_shows_its_box_and_exits_with_one(self):
        env = {"MESA_EXTENSION_OVERRIDE": "-GL_ARB_multitexture"}
        program = harness.Program(["-t", "Tarnwick failing"], display=server.display,
                                  env=env).start()
        self.addCleanup(program.kill)
        box = harness.find_message_box("Initialize Failure", server.display, timeout=30)
        self.assertTrue(program.running())
        harness.press_key(box, "Return", server.display)
        self.assertEqual(program.wait_exit(30), 1)
        self.assertEqual(program.stdout_text().split("\n")[0], "Tarnwick-1.2")


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
