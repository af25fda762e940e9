"""vantrel-sim push as the device SDK's simulator tool takes it: a JSON payload from a file or
standard input, the sending app's bundle identifier (its icon in the banner), the dump only
with --json."""

import json
import os
import plistlib
import shutil
import struct
import tempfile
import unittest
import zlib

import png
from vantrel_device import Device, DeviceTestCase, by_class, with_text

GREEN = (40, 200, 60)


def solid_png(width, height, colour):
    raw = b"".join(b"\0" + bytes(colour) * width for _ in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (png.SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class PushTest(DeviceTestCase):
    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="vantrel-push-")
        self.addCleanup(shutil.rmtree, self.work)
        # An app of the device's own, with an icon, that sends the bulletins.
        bundle = self.device.path("/Applications/Mail.app")
        os.makedirs(bundle)
        with open(os.path.join(bundle, "Info.plist"), "wb") as f:
            plistlib.dump({"CFBundleIdentifier": "com.example.mail", "CFBundleDisplayName": "Mail",
                           "CFBundleIconFile": "Icon.png"}, f)
        with open(os.path.join(bundle, "Icon.png"), "wb") as f:
            f.write(solid_png(57, 57, GREEN))

    def payload(self, value):
        path = os.path.join(self.work, f"payload-{len(os.listdir(self.work))}.json")
        with open(path, "w") as f:
            f.write(value if isinstance(value, str) else json.dumps(value))
        return path

    def banner(self, run):
        self.device.check(run)
        banners = by_class(run.dump, "SBBulletinBannerView")
        self.assertEqual(len(banners), 1)
        return banners[0]

    def labels(self, banner):
        return [v["text"] for v in by_class(banner, "UILabel")]

    def test_payloads_from_a_file_or_standard_input(self):
        cases = [
            ("title and body", {"aps": {"alert": {"title": "Mail", "body": "You have new mail"}}},
             ["Mail", "You have new mail"]),
            ("the plain-string alert", {"aps": {"alert": "You have new mail"}}, ["", "You have new mail"]),
            ("a body alone", {"aps": {"alert": {"body": "Hi", "subtitle": "ignored"}}}, ["", "Hi"]),
        ]
        for case, value, labels in cases:
            with self.subTest(case, source="file"):
                banner = self.banner(self.device.sim("push", self.payload(value), "--json"))
                self.assertEqual(self.labels(banner), labels)
            with self.subTest(case, source="stdin"):
                banner = self.banner(self.device.sim("push", "-", "--json", input=json.dumps(value)))
                self.assertEqual(self.labels(banner), labels)

    def test_the_dump_only_on_request(self):
        run = self.device.check(self.device.sim("push", "Mail", "Hello"))
        self.assertEqual(run.dumps, [])
        self.assertEqual(len(run.stdout.splitlines()), 1, run.stdout)
        self.assertEqual(len(self.device.check(self.device.sim("push", "Mail", "Hello", "--json")).dumps), 1)

    def test_the_sending_app_shows_its_icon_at_the_left(self):
        shot = os.path.join(self.work, "banner.png")
        for case, args in [
            ("--bundle-id", ["push", "Mail", "You have new mail", "--bundle-id", "com.example.mail"]),
            ("Simulator Target Bundle", ["push", self.payload(
                {"Simulator Target Bundle": "com.example.mail",
                 "aps": {"alert": {"title": "Mail", "body": "You have new mail"}}})]),
        ]:
            with self.subTest(case):
                banner = self.banner(self.device.sim(*args, "--json", "--shot", shot))
                icons = [v for v in banner["subviews"] if v["class"] == "UIImageView" and v["frame"][2] == 20]
                self.assertEqual(len(icons), 1, banner)
                self.assertEqual(icons[0]["frame"], [10.0, 10.0, 20.0, 20.0])
                self.assertEqual(icons[0]["image"]["width"], 57.0)
                for label in by_class(banner, "UILabel"):
                    self.assertGreaterEqual(label["frame"][0], 30.0, "the text stands right of the icon")
                image = png.read(shot)
                self.assertEqual(image.pixel(40, 40)[:3], GREEN, "the icon is drawn (scale 2)")
        # A plain-string alert from a named app takes the app's name as its title.
        banner = self.banner(self.device.sim("push", "-", "--bundle-id", "com.example.mail", "--json",
                                             input='{"aps": {"alert": "Hello"}}'))
        self.assertEqual(self.labels(banner), ["Mail", "Hello"])

    def test_without_an_app_the_banner_is_as_before(self):
        banner = self.banner(self.device.sim("push", "Mail", "Hello", "--json"))
        self.assertEqual([v["class"] for v in banner["subviews"]], ["UIImageView", "UILabel", "UILabel"])
        self.assertEqual(by_class(banner, "UILabel")[0]["frame"][0], 10.0)

    def test_errors(self):
        folder = os.path.join(self.work, "folder.json")
        os.mkdir(folder)
        cases = [
            ("not JSON", ["push", self.payload("{\"aps\":")], "not JSON"),
            ("no aps", ["push", self.payload({"alert": "x"})], "no \"aps\" dictionary"),
            ("no alert", ["push", self.payload({"aps": {"badge": 1}})], "no aps.alert"),
            ("an odd alert", ["push", self.payload({"aps": {"alert": 5}})], "neither a string nor a dictionary"),
            ("an odd title", ["push", self.payload({"aps": {"alert": {"title": []}}})],
             "aps.alert.title is not a string"),
            ("a list", ["push", self.payload([1, 2])], "not a JSON object"),
            ("too large", ["push", self.payload({"aps": {"alert": "x" * (1 << 20)}})], "larger than 1 MiB"),
            ("a folder", ["push", folder], "is a folder"),
            ("missing", ["push", os.path.join(self.work, "none.json")], "No such file or directory"),
            ("no such app", ["push", "T", "M", "--bundle-id", "com.example.none"],
             'no installed app has the bundle identifier "com.example.none"'),
            ("not an identifier", ["push", "T", "M", "--bundle-id", "a b\nc"], "not a bundle identifier"),
        ]
        for case, args, message in cases:
            with self.subTest(case):
                run = self.device.sim(*args)
                self.assertEqual(run.returncode, 1, run.stderr)
                lines = run.stderr.splitlines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertTrue(lines[0].startswith("vantrel-sim: push: "), lines[0])
                self.assertIn(message, lines[0])
                self.assertNotRegex(lines[0], r"events:\d")


if __name__ == "__main__":
    unittest.main()
