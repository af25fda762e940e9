"""The artwork in the tree: the system themes keep their own rules, the pinstripe tile and the
sample photos are what the app and the photo library expect, and scripts/make-artwork draws
exactly what is committed."""

import itertools
import os
import plistlib
import subprocess
import sys
import tempfile
import unittest

import png
from vantrel_device import SOURCE

THEMES = os.path.join(SOURCE, "themes")
COLOUR_KEYS = {f"{part}Color{c}" for part in ("Title", "Message", "Background") for c in "RGB"}
BAND_ROWS = 80  # the top 40 points of the picture are what the banner shows


def theme_names():
    return sorted(n for n in os.listdir(THEMES) if os.path.isdir(os.path.join(THEMES, n)))


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def average(rgba, start, count):
    """Average (r, g, b) of `count` pixels from pixel `start`."""
    part = rgba[4 * start:4 * (start + count)]
    return tuple(sum(part[c::4]) / count for c in range(3))


def read_theme(name):
    with open(os.path.join(THEMES, name, "Info.plist"), "rb") as f:
        info = plistlib.load(f)
    return info, png.read(os.path.join(THEMES, name, "bannerbg@2x.png"))


class SystemThemeTest(unittest.TestCase):
    def test_aqua_shine_and_at_least_three_more(self):
        self.assertIn("Aqua Shine", theme_names())
        self.assertGreaterEqual(len(theme_names()), 4)

    def test_each_theme_keeps_the_rules(self):
        for name in theme_names():
            with self.subTest(name):
                self.assertEqual(sorted(os.listdir(os.path.join(THEMES, name))),
                                 ["Info.plist", "bannerbg@2x.png"])
                info, picture = read_theme(name)
                # Exactly the colours: a system theme is neither removable nor the app's.
                self.assertEqual(set(info), COLOUR_KEYS)
                for key, value in info.items():
                    self.assertIs(type(value), float, key)
                    self.assertTrue(0.0 <= value <= 1.0, key)
                self.assertEqual((picture.width, picture.height), (640, 1000))
                self.assertTrue(all(a == 255 for a in picture.rgba[3::4]), "opaque")

                band = average(picture.rgba, 0, picture.width * BAND_ROWS)
                for part in ("Title", "Message"):
                    text = tuple(255 * info[f"{part}Color{c}"] for c in "RGB")
                    self.assertGreaterEqual(contrast(text, band), 4.5, f"{part} on the band")
                    # No stripe of the band may wash the text out either.
                    for y in range(BAND_ROWS):
                        row = average(picture.rgba, y * picture.width, picture.width)
                        self.assertGreaterEqual(contrast(text, row), 3.0, f"{part} on row {y}")

    def test_themes_look_different_from_each_other(self):
        looks = {}
        for name in theme_names():
            info, picture = read_theme(name)
            looks[name] = average(picture.rgba, 0, picture.width * BAND_ROWS)
        for (a, ca), (b, cb) in itertools.combinations(looks.items(), 2):
            with self.subTest(f"{a} / {b}"):
                distance = sum((x - y) ** 2 for x, y in zip(ca, cb)) ** 0.5
                self.assertGreater(distance, 40)


class AppArtworkTest(unittest.TestCase):
    def test_pinstripes_are_a_small_grey_blue_tile_of_vertical_stripes(self):
        tile = png.read(os.path.join(SOURCE, "app", "Resources", "pinstripes.png"))
        self.assertLessEqual(max(tile.width, tile.height), 16)
        rows = tile.rows()
        self.assertTrue(all(row == rows[0] for row in rows), "every row alike")
        self.assertGreater(len(set(rows[0])), 1, "stripes")
        for r, g, b, a in rows[0]:
            self.assertEqual(a, 255)
            self.assertTrue(r < g < b and b - r < 40, (r, g, b))

    def test_sample_photos(self):
        folder = os.path.join(SOURCE, "examples", "photos")
        names = sorted(os.listdir(folder))
        self.assertGreaterEqual(len(names), 3)
        for name in names:
            with self.subTest(name):
                path = os.path.join(folder, name)
                self.assertLess(os.path.getsize(path), 300 * 1024)
                photo = png.read(path)
                self.assertTrue(640 <= photo.width <= 1024 and 480 <= photo.height <= 768)
                self.assertGreater(photo.width, photo.height, "landscape")
                colours = {photo.rgba[i:i + 3] for i in range(0, len(photo.rgba), 4 * 97)}
                self.assertGreater(len(colours), 200, "a picture, not a flat fill")


class GeneratorTest(unittest.TestCase):
    def test_make_artwork_draws_what_is_committed(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "make-artwork"),
                            "--root", out], check=True, capture_output=True, timeout=500)
            made = []
            for folder, _, files in os.walk(out):
                made += [os.path.relpath(os.path.join(folder, f), out) for f in files]
            self.assertTrue(made)
            for rel in sorted(made):
                with self.subTest(rel):
                    committed = os.path.join(SOURCE, rel)
                    if rel.endswith(".png"):
                        with open(os.path.join(out, rel), "rb") as a, open(committed, "rb") as b:
                            same = a.read() == b.read()
                        # Otherwise compared as pixels: another zlib may pack the same pixels
                        # differently. (The committed pictures are read by the tests above.)
                        if not same:
                            self.assertEqual(png.read(os.path.join(out, rel)), png.read(committed))
                    else:
                        with open(os.path.join(out, rel), "rb") as a, open(committed, "rb") as b:
                            self.assertEqual(plistlib.load(a), plistlib.load(b))


if __name__ == "__main__":
    unittest.main()
