"""Banners in the real SpringBoard with the real Vantrel.dylib loaded, through `vantrel-sim push`."""

import os
import plistlib
import unittest
import zlib

import png
from vantrel_device import SETTINGS, SYSTEM_THEMES, DeviceTestCase, by_class, find

DYLIBS = "/Library/MobileSubstrate/DynamicLibraries"
BLACK = [0.0, 0.0, 0.0, 1.0]


def colour(info, prefix):
    """The opaque colour a theme's Info.plist gives for Title, Message or Background."""
    return [float(info.get(prefix + "Color" + c, 0.0)) for c in "RGB"] + [1.0]


def png_claiming(width, height, rows):
    """An RGB PNG whose header declares width x height, over the given raw rows."""
    return png.make(width, height, 2, zlib.compress(rows))


def solid_png(width, height, rgb):
    """A small opaque PNG, made here without the project's code."""
    return png_claiming(width, height, b"".join(b"\0" + bytes(rgb) * width for _ in range(height)))


class BannerTest(DeviceTestCase):
    def push(self, title="Mail", message="You have new mail", *extra):
        run = self.device.check(self.device.push(title, message, *extra))
        banners = by_class(run.dump, "SBBulletinBannerView")
        self.assertEqual(len(banners), 1, run.stdout)
        return run, banners[0]

    def parts(self, banner):
        """The banner's background image view, title label and message label."""
        views = {v["class"]: v for v in banner["subviews"] if v["class"] == "UIImageView"}
        labels = find(banner, lambda v: v.get("class") == "UILabel")
        self.assertEqual(len(labels), 2)
        return views["UIImageView"], labels[0], labels[1]

    def assertColour(self, actual, expected):
        self.assertEqual(len(actual), 4, actual)
        for a, e in zip(actual, expected):
            self.assertAlmostEqual(a, e, places=5, msg=f"{actual} != {expected}")

    def assertShows(self, banner, title, message, background, picture):
        image_view, title_label, message_label = self.parts(banner)
        self.assertColour(title_label["textColor"], title)
        self.assertColour(message_label["textColor"], message)
        self.assertColour(image_view["backgroundColor"], background)
        self.assertEqual(image_view["image"] is not None, picture, image_view)
        # The hook's height, before SpringBoard's own layout placed the labels.
        self.assertEqual(image_view["frame"], [0, 0, 320, 500])
        self.assertEqual(title_label["frame"][1] < message_label["frame"][1], True)
        return image_view

    def test_first_banner_writes_the_default_settings_and_shows_aqua_shine(self):
        self.assertFalse(self.device.exists(SETTINGS))
        run, banner = self.push("Mail", "You have new mail")
        self.assertEqual(self.device.settings(), {"CurrentTheme": "Aqua Shine", "System": "YES"})
        info = self.device.read_plist(f"{SYSTEM_THEMES}/Aqua Shine/Info.plist")
        image_view = self.assertShows(banner, colour(info, "Title"), colour(info, "Message"),
                                      colour(info, "Background"), True)
        picture = png.read(self.device.path(f"{SYSTEM_THEMES}/Aqua Shine/bannerbg@2x.png"))
        self.assertEqual(image_view["image"], {"width": picture.width / 2,
                                               "height": picture.height / 2, "scale": 2})
        self.assertEqual(banner["frame"], [0, 0, 320, 40])
        texts = [v["text"] for v in find(banner, lambda v: v.get("class") == "UILabel")]
        self.assertEqual(texts, ["Mail", "You have new mail"])

    def test_user_theme_made_by_the_app_shows_its_picture_over_black(self):
        info = {"TitleColorR": 0.5, "TitleColorG": 0.25, "TitleColorB": 0.125,
                "MessageColorR": 0.5, "MessageColorG": 0.25, "MessageColorB": 0.125,
                "Removable": 1.0, "CreatedUsingApp": "YES"}
        self.device.make_user_theme("Mine", info=info, picture=solid_png(64, 8, (200, 10, 10)))
        self.device.write_settings("Mine", "NO")
        _, banner = self.push()
        image_view = self.assertShows(banner, [0.5, 0.25, 0.125, 1], [0.5, 0.25, 0.125, 1],
                                      BLACK, True)
        self.assertEqual(image_view["image"], {"width": 32, "height": 4, "scale": 2})

    def test_settings_that_find_no_theme_show_black_and_no_picture(self):
        cases = [
            ("system theme looked up in the user directory", {"CurrentTheme": "Aqua Shine",
                                                              "System": "NO"}),
            ("System missing", {"CurrentTheme": "Aqua Shine"}),
            ("System a number", {"CurrentTheme": "Aqua Shine", "System": 1}),
            ("a name that climbs out", {"CurrentTheme": "../../../etc", "System": "YES"}),
        ]
        # Where the climbing name would lead if it were used as a path.
        self.device.write_bytes("/etc/Info.plist", plistlib.dumps({"TitleColorR": 1.0}))
        for name, settings in cases:
            with self.subTest(name):
                self.device.write_plist(SETTINGS, settings)
                _, banner = self.push()
                self.assertShows(banner, BLACK, BLACK, BLACK, False)

    def test_a_change_shows_on_the_next_banner(self):
        self.push()
        self.device.make_user_theme("Red", info={"TitleColorR": 1.0, "MessageColorR": 1.0,
                                                 "BackgroundColorG": 1.0})
        self.device.write_settings("Red", "NO")
        _, banner = self.push()
        self.assertShows(banner, [1, 0, 0, 1], [1, 0, 0, 1], [0, 1, 0, 1], False)

    def test_hostile_theme_files_leave_springboard_running(self):
        folder = self.device.make_user_theme("Hostile")
        self.device.write_settings("Hostile", "NO")
        huge = png_claiming(100000, 100000, b"\0" * 301)
        cases = [
            ("garbage", b"\x00garbage", b"GIF89a"),
            ("truncated", plistlib.dumps({"TitleColorR": 1.0})[:50], solid_png(64, 64, (1, 2, 3))[:60]),
            ("picture claims 100000 x 100000", plistlib.dumps({}), huge),
        ]
        for name, info, picture in cases:
            with self.subTest(name):
                self.device.write_bytes(f"{folder}/Info.plist", info)
                self.device.write_bytes(f"{folder}/bannerbg@2x.png", picture)
                _, banner = self.push()
                self.assertShows(banner, BLACK, BLACK, BLACK, False)

    def test_shot_draws_the_banner(self):
        out = os.path.join(self.device.root, "banner.png")
        self.push("Mail", "Hello", "--shot", out)
        shot = png.read(out)
        self.assertEqual((shot.width, shot.height), (640, 960))

    def test_filter_keeps_the_extension_out_of_other_processes(self):
        self.device.write_plist(f"{DYLIBS}/Vantrel.plist",
                                {"Filter": {"Bundles": ["com.apple.mobilemail"]}})
        _, banner = self.push()
        self.assertFalse(self.device.exists(SETTINGS))
        image_view, title_label, _ = self.parts(banner)
        self.assertIsNone(image_view["image"])
        self.assertColour(title_label["textColor"], [1, 1, 1, 1])
        self.assertEqual(image_view["frame"], [0, 0, 320, 40])

    def test_an_extension_that_fails_to_load_is_named_and_the_others_load(self):
        self.device.write_bytes(f"{DYLIBS}/Broken.dylib", b"not a library")
        self.device.write_plist(f"{DYLIBS}/Broken.plist",
                                {"Filter": {"Bundles": ["com.apple.springboard"]}})
        run, banner = self.push()
        lines = run.stderr.splitlines()
        self.assertEqual(len(lines), 1, run.stderr)
        self.assertIn(f"{DYLIBS}/Broken.dylib", lines[0])
        info = self.device.read_plist(f"{SYSTEM_THEMES}/Aqua Shine/Info.plist")
        self.assertShows(banner, colour(info, "Title"), colour(info, "Message"),
                         colour(info, "Background"), True)


if __name__ == "__main__":
    unittest.main()
