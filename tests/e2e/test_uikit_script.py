"""The UIKit test application driven by event scripts: every command, checked through its dumps."""

import json
import os
import struct
import subprocess
import tempfile
import unittest
import zlib

from vantrel_device import BUILD, Session, by_class, find, with_text

APP = os.path.join(BUILD, "bin", "uikit-testapp")
ALBUM = "var/mobile/Media/DCIM/100APPLE"


def png(width, height):
    """An opaque RGBA PNG with a different colour in every column."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"".join(bytes((40 * x % 256, 20, 200, 255)) for x in range(width))
    raw = b"".join(b"\0" + row for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


class UIKitScriptTestCase(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="vantrel-uikit-")
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        album = os.path.join(self.root, ALBUM)
        os.makedirs(album)
        with open(os.path.join(album, "a.png"), "wb") as f:
            f.write(png(6, 4))
        broken = bytearray(png(6, 4))
        broken[45:60] = b"\xff" * 15  # inside the image data: the header still reads
        with open(os.path.join(album, "broken.png"), "wb") as f:
            f.write(bytes(broken))

    def run_app(self, *args, script=None, events_from_file=True):
        command = [APP, "--device-root", self.root, *args]
        stdin = None
        if script is not None and events_from_file:
            path = os.path.join(self.root, "script.events")
            with open(path, "w") as f:
                f.write(script)
            command += ["--events", path]
        elif script is not None:
            command += ["--events", "-"]
            stdin = script
        done = subprocess.run(command, input=stdin, capture_output=True, text=True, timeout=60)
        dumps = [json.loads(line) for line in done.stdout.splitlines()]
        return done, dumps

    @staticmethod
    def log(dump):
        return dump["subviews"][0]["subviews"][0]["text"].split("|")

    @staticmethod
    def table(dump):
        return by_class(dump, "UITableView")[0]


SCRIPT = r'''
# Buttons: touch down fires before the finger lifts, touch up inside when it does.
touch-down Down
touch-up
tap Up
tap 100 55
slide 1 4.5
slide 2 20
tap "Row 1"
dump
scroll 300
dump
scroll 100000
accessory "Extra 1"
dump
swipe "Extra 2"
delete "Extra 2"
tap Edit
delete "Extra 0"
dump
tap Done
tap Sheet
dump
tap Second
tap Alert
type "Hello \"you\""
dump
tap OK
tap Photo
dump
pick broken.png
dump
tap OK
cancel
tap Photo
pick a.png
layout
shot "{shot}"
dump
'''


class EveryCommandTest(UIKitScriptTestCase):
    def test_script_drives_every_command(self):
        shot = os.path.join(self.root, "screen.png")
        done, dumps = self.run_app(script=SCRIPT.replace("{shot}", shot))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")
        (sliders, scrolled, at_end, editing, sheet, alert, picker, unusable, final) = dumps

        # Sliders: the first added is 1; values clamp to the maximum 10.
        values = [(s["minimumTrackTintColor"], s["value"]) for s in by_class(sliders, "UISlider")]
        self.assertEqual(values, [([1.0, 0.0, 0.0, 1.0], 4.5), ([0.0, 0.0, 1.0, 1.0], 10.0)])
        self.assertEqual(self.log(sliders), ["down Down", "up Up", "up Up", "slider 1 4.5",
                                             "slider 2 10", "select 0 1"])
        selected = [c["text"] for c in by_class(sliders, "UITableViewCell") if c["selected"]]
        self.assertEqual(selected, ["Row 1"])

        # Scrolling: only the rows inside the frame have cells.
        table = self.table(scrolled)
        self.assertEqual(table["contentOffset"], [0.0, 300.0])
        rows = sorted(c["indexPath"] for c in by_class(table, "UITableViewCell"))
        self.assertEqual(rows, [[0, r] for r in range(6, 15)])  # rows 22 + 44 r within 300 to 640
        self.assertEqual(table["sections"], [{"title": "Letters", "rows": 60},
                                             {"title": "More", "rows": 3}])

        # At the end (clamped): the accessory view stands in for the check mark.
        table = self.table(at_end)
        self.assertEqual(table["contentOffset"], [0.0, 22 + 60 * 44 + 22 + 3 * 44 - 340.0])
        extra = with_text(table, "Extra 1")[0]
        self.assertEqual(extra["class"], "UITableViewCell")
        self.assertEqual((extra["accessoryType"], extra["accessoryView"]), (3, "UIButton"))
        self.assertEqual(extra["reuseIdentifier"], "Cell")
        self.assertEqual(self.log(at_end)[-1], "accessory 1")

        # Deleting by swipe, then in editing mode: controls only on the even rows.
        table = self.table(editing)
        self.assertTrue(table["editing"])
        self.assertEqual(table["sections"][1], {"title": "More", "rows": 1})
        self.assertEqual(self.log(editing)[-2:], ["commit 1 Extra 2", "commit 1 Extra 0"])
        for cell in by_class(table, "UITableViewCell"):
            controls = by_class(cell, "UITableViewCellEditControl")
            row = cell["indexPath"][1]  # the test app allows even rows
            self.assertEqual(len(controls), 1 if row % 2 == 0 else 0, cell["text"])
        self.assertEqual(with_text(editing, "Done")[0]["class"], "UIButton")

        # The sheet is the window's front-most subview, buttons in order with cancel last.
        front = sheet["subviews"][-1]
        self.assertEqual(front["class"], "UIActionSheet")
        self.assertEqual((front["title"], front["buttons"], front["cancelButtonIndex"], front["tag"]),
                         ("Pick one", ["First", "Second", "Cancel"], 2, 5))

        front = alert["subviews"][-1]
        self.assertEqual(front["class"], "UIAlertView")
        self.assertEqual((front["title"], front["buttons"], front["cancelButtonIndex"]),
                         ("Name?", ["Cancel", "OK"], 0))
        self.assertEqual((front["alertViewStyle"], front["textFields"], front["tag"]),
                         (2, ['Hello "you"'], 9))
        self.assertEqual(len(by_class(sheet, "UIActionSheet")), 1)
        self.assertEqual(by_class(alert, "UIActionSheet"), [])  # gone once answered

        front = picker["subviews"][-1]
        self.assertEqual(front["class"], "UIImagePickerView")
        self.assertEqual((front["sourceType"], front["allowsEditing"], front["photos"]),
                         (0, True, ["a.png", "broken.png"]))

        # A photo that does not decode: an alert over the picker, which stays open.
        self.assertEqual([v["class"] for v in unusable["subviews"][-2:]],
                         ["UIImagePickerView", "UIAlertView"])
        self.assertEqual(unusable["subviews"][-1]["title"], "This photo can't be used.")

        # Original (6 x 4) versus the moved-and-scaled crop (4 x 4); the picker is gone.
        self.assertEqual(self.log(final)[-4:], ["sheet 5 1", 'alert 9 1 Hello "you"',
                                                "picker cancelled", "picked 6x4 edited 4x4"])
        self.assertEqual(by_class(final, "UIImagePickerView"), [])
        image = by_class(final, "UIImageView")[0]["image"]
        self.assertEqual(image, {"width": 6.0, "height": 4.0, "scale": 1.0})
        with open(shot, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_standard_input_runs_line_by_line_and_flushes_each_dump(self):
        session = Session(self, [APP, "--device-root", self.root, "--events", "-"])
        session.send("tap Up", "dump")
        first = session.read_dump()  # arrives before more input
        self.assertEqual(self.log(first), ["up Up"])
        session.send("tap Down", "dump")
        second = session.read_dump()
        self.assertEqual(self.log(second), ["up Up", "down Down"])
        status, _, err = session.close()
        self.assertEqual(status, 0, err)


class ErrorsTest(UIKitScriptTestCase):
    def test_bad_lines_stop_the_script_before_anything_runs(self):
        cases = [
            ("dump\ntap Up\nfly away\n", 'events:3: unknown command "fly"'),
            ("dump\nslide one 2\n", 'events:2: slide: N must be a whole number from 1, not "one"'),
            ("dump\ntap 1 2 3\n", "events:2: tap takes 1 to 2 arguments, not 3"),
            ('dump\ntap "Up\n', "events:2: unterminated quoted string"),
        ]
        for script, error in cases:
            with self.subTest(script=script):
                done, dumps = self.run_app(script=script)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, error + "\n")
                self.assertEqual(dumps, [])

    def test_a_command_that_finds_nothing_stops_there(self):
        cases = [
            ("tap Up\ndump\ntap Nope\ndump\n", 'events:3: no visible view shows "Nope"'),
            ("tap Edit\ndump\ndelete \"Row 1\"\ndump\n", 'events:3: the row "Row 1" has no delete control'),
            ("dump\ndump\naccessory \"Row 1\"\n", 'events:3: the row "Row 1" has no accessory view'),
            ("dump\ndump\npick a.png\n", "events:3: no image picker is showing"),
            ("tap Photo\ndump\npick c.png\n", 'events:3: the photo library has no photo named "c.png"'),
        ]
        for script, error in cases:  # each stops after the lines before it, none after
            for from_file in (True, False):
                with self.subTest(script=script, from_file=from_file):
                    done, dumps = self.run_app(script=script, events_from_file=from_file)
                    self.assertEqual(done.returncode, 1)
                    self.assertEqual(done.stderr, error + "\n")
                    self.assertEqual(len(dumps), script.split("\n")[:2].count("dump"))

    def test_host_options(self):
        done, dumps = self.run_app()
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))
        headless = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        done = subprocess.run([APP, "--device-root", self.root, "--window"], capture_output=True,
                              text=True, timeout=60, env=headless)
        self.assertEqual(done.returncode, 1)
        self.assertRegex(done.stderr, r"^--window: no display[^\n]*\n$")
        done, _ = self.run_app("--events", os.path.join(self.root, "missing.events"))
        self.assertEqual(done.returncode, 1)
        self.assertIn("missing.events", done.stderr)
        done = subprocess.run([APP, "--device-root", os.path.join(self.root, "nothing-here"),
                               "--events", "-"], input="dump\n", capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertTrue(done.stderr.startswith("--device-root: "), done.stderr)
        self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    unittest.main()
