"""Pictures of the real screens: `shot` in the app's event script and `push --shot` in
SpringBoard, checked pixel by pixel with the tests' own PNG decoder."""

import os
import tempfile
import unittest

import png
from test_banner import solid_png
from vantrel_device import DeviceTestCase, by_class

SCALE = 2


def near(pixel, rgb, tolerance=10):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, rgb))


def window_rect(dump, view):
    """The view's frame in window points: its frame moved by every superview's origin."""
    def walk(node, x, y):
        fx, fy, w, h = node["frame"]
        if node is view:
            return (x + fx, y + fy, w, h)
        for sub in node.get("subviews", []):
            found = walk(sub, x + fx, y + fy)
            if found:
                return found
        return None
    return walk(dump, -dump["frame"][0], -dump["frame"][1])


def count_near(image, rect, rgb):
    x, y, w, h = (int(v * SCALE) for v in rect)
    return sum(near(image.pixel(px, py), rgb, 14)
               for py in range(y, min(y + h, image.height)) for px in range(x, min(x + w, image.width)))


class RenderTestCase(DeviceTestCase):
    def setUp(self):
        super().setUp()
        self.shots = tempfile.TemporaryDirectory(prefix="vantrel-shots-")
        self.addCleanup(self.shots.cleanup)

    def shot_path(self, name):
        return os.path.join(self.shots.name, name)

    def theme(self, name, title, message, background=None, picture_rgb=None):
        """A user theme with its colours (0-1 components) and, when asked, a solid picture."""
        info = {}
        for prefix, rgb in (("Title", title), ("Message", message), ("Background", background)):
            if rgb is not None:
                info.update({f"{prefix}Color{c}": float(v) for c, v in zip("RGB", rgb)})
        picture = solid_png(640, 1000, picture_rgb) if picture_rgb else None
        self.device.make_user_theme(name, info, picture)
        self.device.write_settings(name, "NO")

    def push_shot(self, title, message):
        path = self.shot_path("banner.png")
        run = self.device.check(self.device.push(title, message, "--shot", path))
        return run.dump, png.read(path)


class AppShotTest(RenderTestCase):
    def test_main_screen_picture(self):
        path = self.shot_path("main.png")
        run = self.device.check(self.device.launch(f'shot "{path}"\ndump\n'))
        image = png.read(path)
        self.assertEqual((image.width, image.height), (640, 960))
        dump = run.dump
        # Inside the white "New Theme" button, clear of its title.
        button = next(b for b in by_class(dump, "UIButton") if b.get("title") == "New Theme")
        x, y, w, h = window_rect(dump, button)
        self.assertTrue(near(image.pixel(int((x + 6) * SCALE), int((y + 6) * SCALE)), (255, 255, 255), 16))
        # The striped background beside the buttons shows the app's pinstripes tile.
        tile = png.read(os.path.join(self.device.path("/Applications/Vantrel.app"), "pinstripes.png"))
        stripes = {image.pixel(px, 2 * 40) for px in range(0, 2 * tile.width * 2)}
        self.assertTrue(stripes <= {tile.pixel(tx, 0) for tx in range(tile.width)}, stripes)
        # The "Default Themes" header's grey-blue bar, and a blue check mark in "Aqua Shine"'s row.
        header = by_class(dump, "UITableViewHeaderFooterView")[0]
        hx, hy, hw, hh = window_rect(dump, header)
        r, g, b, _ = image.pixel(int((hx + hw - 5) * SCALE), int((hy + hh / 2) * SCALE))
        self.assertTrue(130 <= r <= 200 and r < g < b + 5, (r, g, b))
        row = next(c for c in by_class(dump, "UITableViewCell") if c["text"] == "Aqua Shine")
        cx, cy, cw, ch = window_rect(dump, row)
        self.assertGreater(count_near(image, (cx + cw - 40, cy, 40, ch), (50, 79, 133)), 20)

    def test_shot_to_a_missing_folder_fails_with_the_line(self):
        path = os.path.join(self.shots.name, "missing", "main.png")
        run = self.device.launch(f'dump\nshot "{path}"\n')
        self.assertEqual(run.returncode, 1)
        self.assertIn("events:2:", run.stderr)
        self.assertIn(path, run.stderr)
        self.assertFalse(os.path.exists(os.path.dirname(path)))

    def test_picker_shows_each_photo_as_a_thumbnail(self):
        photo = os.path.join(self.shots.name, "Red.png")
        with open(photo, "wb") as f:
            f.write(solid_png(64, 48, (220, 20, 30)))
        self.device.check(self.device.sim("addmedia", photo))
        path = self.shot_path("picker.png")
        run = self.device.check(self.device.launch(
            f'tap "New Theme"\ntap Create\ntap "Choose Background"\nshot "{path}"\ndump\n'))
        image = png.read(path)
        button = next(b for b in by_class(run.dump, "UIButton") if b.get("title") == "Red.png")
        x, y, w, h = window_rect(run.dump, button)
        # A square of the photo's colour: at least a third of the button's height squared.
        self.assertGreater(count_near(image, (x, y, w, h), (220, 20, 30)), (h * SCALE / 3) ** 2)


class BannerShotTest(RenderTestCase):
    def labels(self, dump):
        banner = by_class(dump, "SBBulletinBannerView")[0]
        title, message = by_class(banner, "UILabel")
        return banner, window_rect(dump, title), window_rect(dump, message)

    def test_banner_shows_the_themes_text_colours_over_its_picture(self):
        self.theme("Bright", title=(1, 1, 0), message=(0, 1, 1), background=(0, 0.5, 0),
                   picture_rgb=(150, 40, 160))
        dump, image = self.push_shot("Vantrel", "Bright is the current theme")
        banner, title, message = self.labels(dump)
        self.assertGreater(count_near(image, title, (255, 255, 0)), 40)
        self.assertEqual(count_near(image, title, (0, 255, 255)), 0)
        self.assertGreater(count_near(image, message, (0, 255, 255)), 40)
        self.assertEqual(count_near(image, message, (255, 255, 0)), 0)
        bx, by, bw, bh = window_rect(dump, banner)
        # Right of the texts and between the lines: the picture, not the background colour.
        for px, py in ((bx + bw - 3, by + 2), (bx + bw - 3, by + bh - 2)):
            self.assertTrue(near(image.pixel(int(px * SCALE), int(py * SCALE)), (150, 40, 160)),
                            image.pixel(int(px * SCALE), int(py * SCALE)))
        self.assertEqual(count_near(image, (bx, by, bw, bh), (0, 128, 0)), 0)

    def test_banner_without_picture_shows_the_background_colour(self):
        self.theme("Plain", title=(1, 1, 1), message=(1, 1, 1), background=(0, 0.5, 0))
        dump, image = self.push_shot("Vantrel", "Plain has no picture")
        banner, title, _ = self.labels(dump)
        bx, by, bw, bh = window_rect(dump, banner)
        self.assertTrue(near(image.pixel(int((bx + bw - 3) * SCALE), int((by + 2) * SCALE)), (0, 128, 0)))
        self.assertGreater(count_near(image, title, (255, 255, 255)), 40)

    def test_theme_made_in_the_app_shows_black_without_its_picture(self):
        # Saved themes carry no background colour: without their picture they show black.
        self.theme("Made", title=(1, 0.5, 0), message=(1, 0.5, 0))
        dump, image = self.push_shot("Vantrel", "Made in the app")
        banner, title, _ = self.labels(dump)
        bx, by, bw, bh = window_rect(dump, banner)
        self.assertTrue(near(image.pixel(int((bx + bw - 3) * SCALE), int((by + 2) * SCALE)), (0, 0, 0)))
        self.assertGreater(count_near(image, title, (255, 128, 0)), 40)


if __name__ == "__main__":
    unittest.main()
