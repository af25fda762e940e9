"""Hostile photos picked in the app: a decompression bomb, a header that claims 100,000 x 100,000
pixels, a truncated file, bytes that are no picture. Each is refused with a message, the app keeps
running within bounded memory, and the editor panel keeps the picture it held before."""

import json
import os
import resource
import subprocess
import unittest
import zlib

import png
from test_app_editor import make_png, panel_of
from vantrel_device import SIM, USER_THEMES, DeviceTestCase, by_class

PHOTOS = "/var/mobile/Media/DCIM/100APPLE"
NEW_PANEL = 'tap "New Theme"\ntap "Create"\ntap "Choose Background"\n'
# A decoded bomb alone would take 256 MiB; the app itself needs a small part of that.
MEMORY_BOUND = 200 << 20


def _png(width, height, idat):
    return png.make(width, height, 6, idat)


def bomb(side):
    """An RGBA PNG side x side whose data really inflates to all of its pixels: small on disk."""
    packer = zlib.compressobj(9)
    row = b"\0" * (1 + 4 * side)
    return _png(side, side, b"".join(packer.compress(row) for _ in range(side)) + packer.flush())


GOOD = make_png(16, 8)
HOSTILE = {
    "Bomb.png": bomb(8192),
    "Claims.png": _png(100000, 100000, zlib.compress(b"\0" * 401)),
    "Truncated.png": make_png(64, 64)[:300],
    "Words.png": b"this is not a picture\n" * 10,
    "Empty.png": b"",
}


class HostilePhotoTests(DeviceTestCase):
    def setUp(self):
        super().setUp()
        for name, data in dict(HOSTILE, **{"Good.png": GOOD}).items():
            self.device.write_bytes(f"{PHOTOS}/{name}", data)

    def run_app(self, events):
        """The app over the script; the peak memory of every app run so far stays bounded."""
        completed = subprocess.run([SIM, "--device", self.device.root, "launch", "--events", "-"],
                                   input=events, capture_output=True, text=True, timeout=120)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
        self.assertLess(peak, MEMORY_BOUND, "peak memory of the app")
        return [json.loads(line) for line in completed.stdout.splitlines() if line.startswith("{")]

    def test_hostile_photo_is_refused_and_the_panel_keeps_its_picture(self):
        earlier_picks = [("no earlier picture", ""),
                         ("after a good one", 'pick "Good.png"\ntap "Choose Background"\n')]
        themes = 0
        for name in HOSTILE:
            for label, earlier in earlier_picks:
                with self.subTest(name, before=label):
                    themes += 1
                    theme = f"Theme {themes}"
                    dumps = self.run_app(
                        NEW_PANEL + earlier + f'pick "{name}"\ndump\ntap "OK"\ncancel\ndump\n'
                        f'tap "Save"\ntype "{theme}"\ntap "OK"\ndump\n')
                    refusal, panel, saved = dumps
                    [alert] = by_class(refusal, "UIAlertView")
                    self.assertTrue(alert["title"], "the refusal says what happened")
                    self.assertIsNotNone(panel_of(panel), "the panel is back, as it was")
                    self.assertEqual(by_class(panel, "UIAlertView"), [])
                    self.assertIsNone(panel_of(saved))
                    picture = self.device.path(f"{USER_THEMES}/{theme}/bannerbg@2x.png")
                    if earlier:
                        with open(picture, "rb") as f:
                            self.assertEqual(f.read()[:8], b"\x89PNG\r\n\x1a\n")
                    else:
                        self.assertFalse(os.path.exists(picture), "no picture was held, none written")
                    self.assertTrue(os.path.exists(self.device.path(f"{USER_THEMES}/{theme}/Info.plist")))


if __name__ == "__main__":
    unittest.main()
