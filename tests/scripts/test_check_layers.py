"""scripts/check-layers against copies of the tree: the tree as it is
passes; one include that crosses the layer table, or an upward include
from any file but the one its "up" line names, fails and is named; so do
a table line it cannot read and an "up" line nothing needs."""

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
        (self.tree / "cmake").mkdir()
        self.table = self.tree / "cmake" / "layers.txt"
        shutil.copy(ROOT / "cmake" / "layers.txt", self.table)

    def upLines(self):
        return [line for line in self.table.read_text().splitlines() if line.startswith("up ")]

    def check(self):
        run = subprocess.run([sys.executable, str(CHECK), str(self.tree)],
                             capture_output=True, text=True, timeout=30)
        return run.returncode, run.stdout

    def test_the_tree_keeps_to_its_layers(self):
        self.assertEqual(self.check()[0], 0)

    def test_each_crossing_fails_and_is_named(self):
        cases = [
            ("scene/Mesh.cpp", "render/eye/Combiners.h"),  # the named call's header, another file
            ("image/Upload.cpp", "render/maps/IndexMaps.h"),
            ("image/Pnm.h", "render/maps/IndexMaps.h"),
            ("render/stage/Views.h", "input/Keyboard.h"),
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

    def test_a_table_line_it_cannot_read_fails_and_is_named(self):
        text = self.table.read_text()
        cases = [
            ("layer scene ", "layer scene render "),  # a layer above the folder
            ("layer image ", "layer image app "),  # a layer the table does not have
            ("up ", "upward "),
            ("up ", "up src "),  # one word too many
        ]
        for old, new in cases:
            with self.subTest(old=old, new=new):
                self.table.write_text(text.replace(old, new, 1))
                status, output = self.check()
                self.assertEqual(status, 1)
                self.assertIn("cmake/layers.txt:", output)
        self.table.write_text(text)

    def test_each_up_line_is_needed_and_removed_by_one_line(self):
        text = self.table.read_text()
        self.assertGreater(len(self.upLines()), 0)
        for line in self.upLines():
            source, header = line.split()[1:]
            with self.subTest(line=line):
                self.table.write_text(text.replace(line + "\n", ""))
                status, output = self.check()
                self.assertEqual(status, 1)
                self.assertIn(f"src/{source}: includes {header}", output)
                path = self.tree / "src" / source
                kept = path.read_text()
                path.write_text(kept.replace(f'#include "{header}"\n', ""))
                self.assertEqual(self.check()[0], 0)
                self.table.write_text(text)
                status, output = self.check()
                self.assertEqual(status, 1)
                self.assertIn(f"src/{source} no longer includes {header}", output)
                path.write_text(kept)

class CMakeReadsTheSameTableTest(unittest.TestCase):
    """cmake/Layers.cmake, which the build links the libraries by, against
    the table: each folder links the layers of its line and those its "up"
    lines reach, and a layer above the folder stops the configuration."""

    def read(self, table):
        script = pathlib.Path(tempfile.mkdtemp(prefix="layers-cmake-"))
        self.addCleanup(shutil.rmtree, script)
        (script / "print.cmake").write_text(
            f'include("{ROOT / "cmake" / "Layers.cmake"}")\n'
            f'tarnwickReadLayers("{table}")\n'
            "foreach(folder ${tarnwickLayers})\n"
            '  message("${folder}: ${tarnwickLayerUses_${folder}};${tarnwickLayerUp_${folder}}")\n'
            "endforeach()\n")
        run = subprocess.run(["cmake", "-P", str(script / "print.cmake")],
                             capture_output=True, text=True, timeout=30)
        links = {}
        for line in run.stderr.splitlines():
            folder, _, names = line.partition(": ")
            links[folder] = set(filter(None, names.split(";")))
        return run.returncode, links, run.stderr

    def test_each_library_links_its_line_and_its_up_lines(self):
        table = ROOT / "cmake" / "layers.txt"
        expected = {}
        for line in table.read_text().splitlines():
            words = line.split()
            if words[:1] == ["layer"]:
                expected[words[1]] = set(words[2:])
            elif words[:1] == ["up"]:
                expected[words[1].split("/")[0]].add(words[2].split("/")[0])
        status, links, _ = self.read(table)
        self.assertEqual(status, 0)
        self.assertEqual(links, expected)
        self.assertIn("render", links["scene"])  # the up lines are read

    def test_a_layer_above_the_folder_stops_it(self):
        table = pathlib.Path(tempfile.mkdtemp(prefix="layers-table-")) / "layers.txt"
        self.addCleanup(shutil.rmtree, table.parent)
        text = (ROOT / "cmake" / "layers.txt").read_text()
        table.write_text(text.replace("layer scene ", "layer scene render ", 1))
        status, _, output = self.read(table)
        self.assertNotEqual(status, 0)
        self.assertIn("scene uses render, which is not below it", " ".join(output.split()))


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
