"""scripts/check-layers against copies of the tree: the tree as it is
passes; one include that crosses the layer table, or an upward include
from any file but the one its named call is in, fails and is named."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "scripts" / "check-layers"


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tree = pathlib.Path(tempfile.mkdtemp(prefix="layers-"))
        self.addCleanup(shutil.rmtree, self.tree)
        shutil.copytree(ROOT / "src", self.tree / "src")
        shutil.copy(ROOT / "CONVENTIONS.md", self.tree)

    def check(self):
        run = subprocess.run([sys.executable, str(CHECK), str(self.tree)],
                             capture_output=True, text=True, timeout=30)
        return run.returncode, run.stdout

    def test_the_tree_keeps_to_its_layers(self):
        self.assertEqual(self.check()[0], 0)

    def test_each_crossing_fails_and_is_named(self):
        cases = [
            ("scene/Mesh.cpp", "render/Combiners.h"),  # the named call's header, another file
            ("image/Upload.cpp", "render/ShadowMaps.h"),
            ("image/Pnm.h", "render/ShadowMaps.h"),
            ("render/Views.h", "input/Keyboard.h"),
            ("scene/Lights.cpp", "image/Pnm.h"),  # a sibling, not below
            ("base/Errors.cpp", "glcaps/GlQueries.h"),
            ("core/String.cpp", "base/Settings.h"),
            ("platform/Platform.cpp", "core/String.h"),
            ("input/Callbacks.cpp", "app/Startup.h"),
            ("extra/Thing.cpp", "core/String.h"),  # a folder the table does not have
        ]
        for source, header in cases:
            with self.subTest(source=source, header=header):
                path = self.tree / "src" / source
                path.parent.mkdir(exist_ok=True)
                kept = path.read_text() if path.exists() else ""
                path.write_text(f'#include "{header}"\n' + kept)
                status, output = self.check()
                self.assertEqual(status, 1)
                self.assertIn(f"src/{source}: includes {header}", output)
                path.write_text(kept)

    def test_a_table_it_cannot_read_fails(self):
        conventions = self.tree / "CONVENTIONS.md"
        text = conventions.read_text()
        conventions.write_text(text.replace("go up a layer", "go up"))
        self.assertEqual(self.check()[0], 1)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
