"""The installed tree: files, manual page, desktop entry, and the launcher."""

import filecmp
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness

IMAGES = ["spot.ppm", "spot2.ppm", "object.ppm", "floor.ppm", "floor.pgm", "help.ppm"]
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "MOUSE", "FILES",
            "EXIT STATUS"]
SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

server = None
prefix = None


def setUpModule():
    global server, prefix
    build = os.environ.get("TARNWICK_BUILD")
    if not build:
        raise harness.HarnessError("TARNWICK_BUILD is not set")
    prefix = tempfile.mkdtemp(prefix="tarnwick-prefix-")
    try:
        done = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                              capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise harness.HarnessError("cmake --install failed: %s%s" % (done.stdout, done.stderr))
        server = harness.XServer().start()
    except BaseException:
        shutil.rmtree(prefix, ignore_errors=True)
        raise


def tearDownModule():
    if server:
        server.stop()
    shutil.rmtree(prefix, ignore_errors=True)


def installed(*parts):
    return os.path.join(prefix, *parts)


def rendered_manual():
    """(text, warnings) of the installed page as man shows it, 100 columns."""
    env = dict(os.environ, MANWIDTH="100", LANG="C.UTF-8", MAN_KEEP_FORMATTING="")
    env.pop("MANPAGER", None)
    done = subprocess.run(["man", "--warnings", "-l", installed("share", "man", "man6",
                                                                "tarnwick.6")],
                          env=env, capture_output=True, text=True, timeout=30,
                          stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        raise harness.HarnessError("man failed (%d): %s" % (done.returncode, done.stderr))
    return done.stdout, done.stderr


def manual_sections(text):
    """Section name -> its body, from the headings at the left margin."""
    sections, name = {}, None
    for line in text.splitlines():
        if re.match(r"^[A-Z][A-Z ]+$", line):
            name = line.strip()
            sections[name] = []
        elif name:
            sections[name].append(line)
    return {key: "\n".join(body) for key, body in sections.items()}


def program_options():
    """(name, minimum length, default text or None) of every option the
    program reads, from its start-up code and the help request."""
    app = os.path.join(SOURCE_DIR, "src", "app")
    code = ""
    for name in ["Startup.cpp", "Usage.cpp"]:
        with open(os.path.join(app, name)) as source:
            code += source.read()
    # Named defaults (kDefault...: text or number) of the start-up code and the
    # settings; other constants there are markers, such as "the driver's choice".
    constants = {}
    headers = [os.path.join(app, f) for f in sorted(os.listdir(app)) if f.endswith(".h")]
    headers.append(os.path.join(SOURCE_DIR, "src", "base", "Settings.h"))
    for name in [os.path.join(app, "Startup.cpp")] + headers:
        with open(name) as source:
            for key, text, number in re.findall(
                    r'\b(kDefault\w*)\s*=\s*(?:"([^"]*)"|(-?\d+(?:\.\d+)?)f?\s*;)', source.read()):
                constants[key] = text or number
    # The queries, and the rows of the number options: {"-name", minimum, default, ...}.
    found = re.findall(r'take(?:Flag|Int|Real|String)\("(-\w+)",\s*(?:([^,()]+),\s*)?(-?\d+)\)',
                       code)
    # A row's last text, when it has one, names a default that is no number.
    for name, minimum, default, row in re.findall(
            r'NumberOption\s+\w+\s*=\s*\{\s*"(-\w+)",\s*(-?\d+),\s*([^,]+),([^;]*)\};', code):
        named = re.search(r'"([^"]*)"\s*$', row)
        found.append((name, '"%s"' % named.group(1) if named else default, minimum))
    options = []
    for name, default, minimum in found:
        default = default.strip()
        if re.fullmatch(r"-?\d+(\.\d+)?", default):
            shown = default
        elif re.fullmatch(r'"[^"]+"', default):
            shown = default.strip('"')
        else:
            shown = constants.get(default)
        options.append((name, int(minimum), shown))
    return options


class InstalledFilesTest(unittest.TestCase):
    def test_program_images_and_launcher_are_in_place(self):
        program = installed("libexec", "tarnwick", "tarnwick")
        launcher = installed("bin", "tarnwick")
        for path in (program, launcher):
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(path) and os.access(path, os.X_OK))
        with open(launcher) as script:
            self.assertTrue(script.readline().startswith("#!/bin/sh"))
        data = os.environ.get("TARNWICK_DATA") or os.path.join(os.environ["TARNWICK_BUILD"], "data")
        for image in IMAGES:
            with self.subTest(image=image):
                self.assertTrue(filecmp.cmp(installed("share", "tarnwick", image),
                                            os.path.join(data, image), shallow=False))

    def test_desktop_entry_starts_the_launcher(self):
        with open(installed("share", "applications", "tarnwick.desktop")) as entry:
            lines = [line.rstrip("\n") for line in entry if line.strip()]
        self.assertEqual(lines[0], "[Desktop Entry]")
        fields = dict(line.split("=", 1) for line in lines[1:])
        self.assertEqual(fields.get("Type"), "Application")
        self.assertTrue(fields.get("Name"))
        self.assertTrue(fields.get("Categories", "").endswith(";"))
        # Exactly one of the desktop menus' main categories; the others only add to it.
        main = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics",
                "Network", "Office", "Science", "Settings", "System", "Utility"}
        categories = fields["Categories"].rstrip(";").split(";")
        self.assertEqual(len([c for c in categories if c in main]), 1, categories)
        # The icon the entry names is installed where the icon theme looks for it.
        icon = installed("share", "icons", "hicolor", "scalable", "apps",
                         fields.get("Icon", "") + ".svg")
        self.assertTrue(os.path.isfile(icon), icon)
        with open(icon) as picture:
            self.assertIn("<svg", picture.read())
        command = fields.get("Exec", "").split()[0]
        self.assertTrue(os.path.isfile(installed("bin", command)), command)
        validator = shutil.which("desktop-file-validate")
        if validator:
            done = subprocess.run([validator, installed("share", "applications",
                                                        "tarnwick.desktop")],
                                  capture_output=True, text=True, timeout=30)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


class ManualPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text, cls.warnings = rendered_manual()
        cls.sections = manual_sections(cls.text)

    def test_renders_without_warnings_with_every_section(self):
        self.assertEqual(self.warnings, "")
        self.assertRegex(self.text.splitlines()[0], r"^TARNWICK\(6\)")
        present = [name for name in self.sections if name in SECTIONS]
        self.assertEqual(present, SECTIONS)
        for name in SECTIONS:
            with self.subTest(section=name):
                self.assertTrue(self.sections[name].strip())
        # Program texts must come out byte for byte: plain ASCII hyphens and quotes.
        self.assertIn("Tarnwick -- 'H' Toggle Help Information",
                      " ".join(self.sections["OPTIONS"].split()))

    def test_every_option_of_the_program_with_abbreviation_and_default(self):
        options = program_options()
        self.assertGreaterEqual(len(options), 11)
        # Entries: the option at the tag column, then its indented paragraph.
        entries = {}
        current = None
        for line in self.sections["OPTIONS"].splitlines():
            tag = re.match(r"^ {7}(-\S*)", line)
            if tag:
                current = tag.group(1)
                entries[current] = line[7 + len(current):]
            elif current:
                entries[current] += " " + line
        for name, minimum, default in options:
            with self.subTest(option=name):
                self.assertIn(name, list(entries))
                body = " ".join(entries[name].split())
                short = name[:max(minimum, 1)]
                if short != name:
                    self.assertIn("(%s)" % short, body)
                if default is not None:
                    self.assertIn("Default: %s" % default, body.replace('"', ""))

    def test_the_synopsis_and_the_options_table_name_every_option(self):
        synopsis = " ".join(self.sections["SYNOPSIS"].split())
        with open(os.path.join(SOURCE_DIR, "docs", "usage.md")) as page:
            rows = [line for line in page if line.startswith("| `-")]
        for name, minimum, _ in program_options():
            with self.subTest(option=name):
                self.assertRegex(synopsis, r"(?<![\w-])%s(?![\w-])" % re.escape(name))
                row = [line for line in rows if re.match(r"\| `%s[` ]" % re.escape(name), line)]
                self.assertEqual(len(row), 1, name)
                short = name[:max(minimum, 1)]
                if short != name:
                    self.assertIn("(`%s`)" % short, row[0])


class LauncherTest(unittest.TestCase):
    def test_runs_from_anywhere_with_its_arguments_and_escape_ends_it(self):
        # Blanks, a glob and a dollar: an unquoted "$@" would split or expand them.
        title = "Installed  * $HOME 'run'"
        elsewhere = tempfile.mkdtemp(prefix="tarnwick-cwd-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        program = harness.Program(["-w", "320", "-t", title], display=server.display,
                                  cwd=elsewhere, exe=installed("bin", "tarnwick")).start()
        self.addCleanup(program.kill)
        window = program.wait_for_window(timeout=30)
        self.assertEqual(harness.window_size(window, server.display), (320, 480))
        self.assertRegex(harness.window_title(window, server.display),
                         r"^(.* )?%s$" % re.escape(title))
        # The launcher replaced itself with the real program in the images' folder.
        self.assertEqual(os.readlink("/proc/%d/exe" % program.pid),
                         os.path.realpath(installed("libexec", "tarnwick", "tarnwick")))
        self.assertEqual(os.readlink("/proc/%d/cwd" % program.pid),
                         os.path.realpath(installed("share", "tarnwick")))
        harness.press_key(window, "Escape", server.display)
        self.assertEqual(program.wait_exit(20), 0, program.stderr_text())


if __name__ == "__main__":
    unittest.main()
