#!/usr/bin/python3
"""Every tool stops with its usage or the reason, and a non-zero status,
when its command line or its input is wrong; none goes on with a flag it
does not know. Run by CTest with the C++ tools' paths (the content scripts
are found in the tree):

    tools_test.py korvelo_atlas=PATH korvelo_bmfont=PATH ...
"""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = {}


def run(tool, *args, cwd=None):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    return subprocess.run([TOOLS[tool], *args], capture_output=True, text=True, env=env, timeout=120, cwd=cwd)


class ToolCommandLines(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="korvelo-tools-")

    def tearDown(self):
        self.dir.cleanup()

    def assertStops(self, result, *fragments):
        self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
        for fragment in fragments:
            self.assertIn(fragment, result.stderr)

    def test_unknown_flags_stop_every_tool_with_its_usage(self):
        for tool in TOOLS:
            with self.subTest(tool=tool):
                # In a scratch folder, so that a tool taking the flag for a
                # folder would write nothing into the tree.
                result = run(tool, "--no-such-flag", cwd=self.dir.name)
                self.assertStops(result, "unknown option --no-such-flag", "usage: " + tool)
                self.assertEqual(os.listdir(self.dir.name), [])

    def test_missing_and_unreadable_values_are_named(self):
        cases = [
            ("korvelo_bmfont", ["--ttf", "a.ttf", "--size", "large"], "--size takes a whole number, not 'large'"),
            ("korvelo_bmfont", ["--ttf"], "--ttf needs a value"),
            ("korvelo_atlas", ["--scene", "levelLayout1.xml", "1"], "--scene needs 3 values"),
            ("korvelo_atlas", ["--scene", "levelLayout1.xml", "left", "out.png"], "COLUMN is a column number"),
            ("korvelo_figureview", [os.path.join(ROOT, "content", "characters", "FemaleFront_1")], "missing SHEET.png"),
            ("korvelo_figureview", ["pack", "out.png", "--zoom", "big"], "--zoom takes a number, not 'big'"),
            ("korvelo_figures", ["one", "two"], "unexpected argument 'two'"),
            ("korvelo_smoke", ["--size", "1280"], "--size takes WIDTHxHEIGHT"),
            ("korvelo_smoke", ["--sheet"], "--sheet needs a value"),
            ("korvelo_smoke", ["McPreloader"], "symbols are drawn with --sheet"),
            ("korvelo_smoke", ["--sheet", "out.png", "--scale", "0"], "--scale takes a factor above 0"),
            ("korvelo_sceneview", [], "missing OUT_DIR"),
            ("korvelo_shellview", [], "missing OUT_DIR"),
            ("korvelo_shellview", ["out", "1440"], "a size is WIDTHxHEIGHT in pixels, such as 1440x1080, not '1440'"),
            ("korvelo_shellview", ["out", "--play", "8"], "--play takes a number of levels from 1 to 7"),
            ("korvelo_shellview", ["out", "--from", "0"], "--from takes a level from 1 to 7"),
            ("korvelo_shellview", ["out", "--from", "4", "--play", "2"],
             "--play names the last level to play, not before --from"),
            ("korvelo_sceneview", ["out", "--scale", "0"], "--scale takes a factor above 0"),
            ("korvelo_sceneview", ["out", "--size", "800x600"], "--size is for the window"),
            ("korvelo_sceneview", ["--window", "--size", "big"], "--size takes WIDTHxHEIGHT"),
            ("korvelo_sceneview", ["--window", "menu", "night"], "the window shows one scene"),
            ("korvelo_sceneview", ["out", "--stagger", "0.15"], "--stagger is for --transitions"),
            ("korvelo_sceneview", ["--transitions", "out", "--stagger", "-1"], "--stagger takes seconds"),
            ("korvelo_sceneview", ["--transitions", "--window"], "--transitions draws strips, not a window"),
            ("korvelo_sceneview", ["--camera", "--window"], "--camera draws strips, not a window"),
            ("korvelo_sceneview", ["--camera", "--transitions", "out"], "--camera, --transitions and --journeys draw"),
            ("korvelo_sceneview", ["--journeys", "--window"], "--journeys draws strips, not a window"),
            ("korvelo_sceneview", ["--journeys", "out", "level1"], "--journeys takes no scene ids"),
            ("korvelo_sceneview", ["--camera", "out", "--stagger", "0.1"], "--stagger is for --transitions"),
        ]
        for tool, args, message in cases:
            with self.subTest(tool=tool, args=args):
                self.assertStops(run(tool, *args, cwd=self.dir.name), message, "usage: " + tool)

    def test_missing_input_is_reported(self):
        missing = os.path.join(self.dir.name, "missing")
        cases = [
            ("korvelo_figureview", [missing, os.path.join(self.dir.name, "sheet.png")], "no figure pack in " + missing),
            ("korvelo_figures", [missing], "no content folder " + missing),
            ("korvelo_atlas", ["--scene", os.path.join(missing, "level.xml"), "0", "out.png"], "no layout"),
            ("korvelo_bmfont", ["--ttf", os.path.join(missing, "a.ttf"), "--face", "F", "--out",
                                os.path.join(self.dir.name, "f")], missing),
            ("korvelo_smoke", ["--sheet", os.path.join(self.dir.name, "sheet.png"), "--pack",
                               os.path.join(missing, "pack.xml")], missing),
        ]
        for tool, args, message in cases:
            with self.subTest(tool=tool, args=args):
                self.assertStops(run(tool, *args, cwd=self.dir.name), message)

    def test_a_scene_preview_takes_a_layout_by_path_or_by_name(self):
        # A content folder with one empty scene: the preview is a bare frame.
        content = os.path.join(self.dir.name, "content")
        os.makedirs(os.path.join(content, "layouts"))
        layout = os.path.join(content, "layouts", "tiny.xml")
        with open(layout, "w") as f:
            f.write("<SceneData><cells/></SceneData>")
        for given in (layout, "tiny.xml"):
            with self.subTest(layout=given):
                out = os.path.join(self.dir.name, "scene.png")
                result = run("korvelo_atlas", "--content", content, "--scene", given, "0", out)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                os.remove(out)

    def test_the_scene_viewer_writes_a_sheet_per_scene(self):
        # The night street: five zooms of one column, each 960 x 540 at half
        # size under a title, with a caption line and a margin. Each frame
        # is where the camera put the scene; a frame apart from the resting
        # state would fail the run.
        result = run("korvelo_sceneview", self.dir.name, "night", cwd=self.dir.name)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.listdir(self.dir.name), ["night.png"])
        with open(os.path.join(self.dir.name, "night.png"), "rb") as f:
            header = f.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        width, height = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
        self.assertEqual((width, height), (16 + 480 + 16, 16 + 34 + 5 * (270 + 22 + 16)))
        self.assertStops(run("korvelo_sceneview", self.dir.name, "nowhere", cwd=self.dir.name), "no scene")

    def test_the_content_scripts_refuse_what_they_do_not_know(self):
        cases = [
            ([os.path.join(ROOT, "tools", "content", "gen_content.py"), "--no-such-flag"], "unknown option"),
            ([os.path.join(ROOT, "tools", "content", "gen_content.py"), "one", "two"], "unexpected argument 'two'"),
            ([os.path.join(ROOT, "tools", "sounds", "generate.py"), "musics"], "no such kind of sound 'musics'"),
        ]
        for args, message in cases:
            with self.subTest(args=args[1:]):
                result = subprocess.run([sys.executable, *args], capture_output=True, text=True, timeout=120,
                                        cwd=self.dir.name)
                self.assertStops(result, message, "usage:")
                self.assertEqual(os.listdir(self.dir.name), [])

    def test_help_prints_the_usage_and_succeeds(self):
        for tool in TOOLS:
            with self.subTest(tool=tool):
                result = run(tool, "--help", cwd=self.dir.name)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("usage: " + tool, result.stdout)


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        name, _, path = arg.partition("=")
        TOOLS[name] = path
    unittest.main(argv=sys.argv[:1])
