"""vantrel-sim screenshot: what the device shows now, drawn without writing a script."""

import os
import shutil
import subprocess
import tempfile
import unittest

import png
from vantrel_device import SIM, DeviceTestCase, with_text


class ScreenshotTest(DeviceTestCase):
    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="vantrel-screenshot-")
        self.addCleanup(shutil.rmtree, self.work)

    def scripted_shot(self, command, name):
        path = os.path.join(self.work, name)
        self.device.check(self.device.sim(command, "--events", "-", input=f'shot "{path}"\n'))
        return png.read(path)

    def test_the_home_screen_or_the_apps_screen(self):
        for args, command in [([], "springboard"), (["--app"], "launch")]:
            with self.subTest(args=args):
                path = os.path.join(self.work, f"screenshot{len(args)}.png")
                run = self.device.check(self.device.sim("screenshot", path, *args))
                self.assertEqual(run.dumps, [])
                self.assertEqual(len(run.stdout.splitlines()), 1, run.stdout)
                image = png.read(path)
                self.assertEqual((image.width, image.height), (640, 960))
                self.assertEqual(image, self.scripted_shot(command, f"scripted{len(args)}.png"),
                                 "the same picture as a script's shot")
        home = png.read(os.path.join(self.work, "screenshot0.png"))
        self.assertNotEqual(home, png.read(os.path.join(self.work, "screenshot1.png")))

    def test_json_prints_the_view_tree(self):
        run = self.device.check(self.device.sim("screenshot", "--app", "--json",
                                                os.path.join(self.work, "list.png")))
        self.assertEqual(len(run.dumps), 1)
        self.assertTrue(with_text(run.dump, "Aqua Shine"), "the theme list")

    def test_a_relative_file_is_in_the_working_folder(self):
        run = subprocess.run([SIM, "--device", self.device.root, "screenshot", "home.png"],
                             cwd=self.work, capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.work, "home.png")))

    def test_errors(self):
        for args, words in [
            (["screenshot", "/nonexistent/home.png"], ["/nonexistent/home.png", "No such file or directory"]),
            (["screenshot", self.work], [self.work, "is a folder"]),
            (["--device", os.path.join(self.work, "none"), "screenshot", "x.png"], ["no device"]),
        ]:
            with self.subTest(args=args):
                run = subprocess.run([SIM, *args] if args[0] == "--device" else
                                     [SIM, "--device", self.device.root, *args],
                                     capture_output=True, text=True, timeout=120, cwd=self.work)
                self.assertEqual(run.returncode, 1, run.stderr)
                lines = run.stderr.splitlines()
                self.assertEqual(len(lines), 1, run.stderr)
                for word in words:
                    self.assertIn(word, lines[0])
        self.assertEqual(os.listdir(self.work), [])
        os.unlink(self.device.path("/System/Library/CoreServices/SpringBoard.app/SpringBoard"))
        run = self.device.sim("screenshot", os.path.join(self.work, "x.png"))
        self.assertEqual(run.returncode, 1)
        self.assertIn("no SpringBoard installed", run.stderr)


if __name__ == "__main__":
    unittest.main()
