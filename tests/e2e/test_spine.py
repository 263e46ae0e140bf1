"""The program's frame: banner, window options, Esc, and real message boxes."""

import os
import re
import sys
import unittest

import harness

def title_pattern(base):
    # The frame rate may already stand before the base title.
    return r"^(.* )?%s$" % harness.posix_escape(base)


class WindowTest(harness.ProgramTest):
    def test_default_window_banner_and_escape(self):
        program = self.start()
        window = program.wait_for_window(timeout=30)
        self.assertEqual(harness.window_size(window, self.display), (480, 480))
        self.assertRegex(harness.window_title(window, self.display),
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
        self.quit(program, window)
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
            with self.subTest(args=args), self.program(args) as program:
                window = program.wait_for_window(timeout=30)
                self.assertEqual(harness.window_size(window, self.display), size)
                self.assertRegex(harness.window_title(window, self.display),
                                 title_pattern(title))
                self.quit(program, window)

    def test_glut_sees_leading_entries_of_the_original_arguments(self):
        # GLUT gets as many leading entries of the unchanged argument vector
        # as the options left over, recognised options included.
        cases = [
            (["-geometry", "+40+30", "-w", "200"], True),
            (["-w", "200", "-geometry", "+40+30"], False),
        ]
        for args, placed in cases:
            with self.subTest(args=args), self.program(args) as program:
                window = program.wait_for_window(timeout=30)
                x, y, width, height = harness.window_geometry(window, self.display)
                self.assertEqual((width, height), (200, 480))
                self.assertEqual((x, y) == (40, 30), placed)
                self.quit(program, window)

    def test_other_keys_do_not_end_the_program(self):
        program = self.start(["-t", "Tarnwick keys"])
        window = program.wait_for_window(title_pattern("Tarnwick keys"), timeout=30)
        harness.press_key(window, "q", self.display)
        harness.press_key(window, "Return", self.display)
        self.assertTrue(program.running())
        self.quit(program, window)


class MessageBoxTest(harness.ProgramTest):
    def probe(self, text, caption, style="0x10"):
        """A lone box, to be started with `with`: it ends with the block, so
        a box left open by a failed case cannot cover the next one."""
        exe = os.environ.get("TARNWICK_BOXPROBE")
        if not exe:
            self.fail("TARNWICK_BOXPROBE is not set")
        return self.program([text, caption, style], exe=exe)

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
                box = self.find_box(caption)
                self.assertEqual(harness.window_title(box, self.display), caption)
                # Modal: the caller waits for the answer.
                self.assertTrue(program.running())
                self.assertNotIn("answer", program.stdout_text())
                if key:
                    harness.press_key(box, key, self.display)
                else:
                    width, height = harness.window_size(box, self.display)
                    harness.click(box, width // 2, height - 16 - 13, display=self.display)
                self.assertEqual(program.wait_exit(10), 0)
                self.assertEqual(program.stdout_text(), "showing\nanswer 1\n")

    def test_unrelated_key_and_click_leave_the_box_open(self):
        with self.probe("Stay open", "Probe stays") as program:
            box = self.find_box("Probe stays")
            harness.press_key(box, "x", self.display)
            harness.click(box, 3, 3, display=self.display)
            program.wait_for_output("showing")
            self.assertTrue(harness.window_exists(box, self.display))
            self.assertTrue(program.running())
            harness.press_key(box, "Return", self.display)
            self.assertEqual(program.wait_exit(10), 0)

    def test_each_text_line_gets_its_own_row(self):
        heights = []
        for lines in (1, 4):
            caption = "Probe lines %d" % lines
            text = "\n".join("line %d" % i for i in range(lines))
            with self.probe(text, caption, "0x30") as program:
                box = self.find_box(caption)
                heights.append(harness.window_size(box, self.display)[1])
                harness.press_key(box, "Return", self.display)
                self.assertEqual(program.wait_exit(10), 0)
        self.assertGreater(heights[1], heights[0] + 2 * 10)

    def test_failed_start_up_shows_its_box_and_exits_with_one(self):
        env = {"MESA_EXTENSION_OVERRIDE": "-GL_ARB_multitexture"}
        program = self.start(["-t", "Tarnwick failing"], env=env)
        box = self.find_box("Initialize Failure", timeout=30)
        self.assertTrue(program.running())
        harness.press_key(box, "Return", self.display)
        self.assertEqual(program.wait_exit(30), 1)
        self.assertEqual(program.stdout_text().split("\n")[0], "Tarnwick-1.2")


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
