"""Attacks through the app's event scripts and through the files the extension reads: hostile
theme names, a CurrentTheme that climbs out, symbolic links in the user theme directory. Save,
rename and delete change nothing outside the named theme's folder (and the settings file, for a
rename), and nothing outside the device root is read or written: a sentinel folder beside the
root, holding a theme of its own, stays byte for byte as it was and never shows on a banner."""

import os
import plistlib
import shutil
import tempfile
import unittest

from test_app_editor import make_png
from vantrel_device import SETTINGS, USER_THEMES, DeviceTestCase, by_class, quoted, tree

THEMES = USER_THEMES.lstrip("/")
SETTINGS_FILE = SETTINGS.lstrip("/")
# The sentinel's colours: a banner showing any of them has read outside the device root.
SENTINEL_COLOUR = 0.625
SENTINEL_INFO = {key: SENTINEL_COLOUR for key in (
    "TitleColorR", "TitleColorG", "TitleColorB", "MessageColorR", "MessageColorG", "MessageColorB",
    "BackgroundColorR", "BackgroundColorG", "BackgroundColorB")}
SENTINEL_INFO.update(Removable=1.0, CreatedUsingApp="YES")
APP_INFO = {"TitleColorR": 0.25, "TitleColorG": 0.5, "TitleColorB": 0.75, "MessageColorR": 0.25,
            "MessageColorG": 0.5, "MessageColorB": 0.75, "Removable": 1.0, "CreatedUsingApp": "YES"}

NAME_ATTACKS = [
    ("slash", "/"), ("two components", "a/b"), ("dot dot", ".."), ("dot", "."), ("empty", ""),
    ("climbing", "../../etc"), ("300 bytes", "x" * 300), ("newline", "new\nline"),
    ("control characters", "ctl\x01\x1b\x7f"), ("carriage return", "cr\rname"), ("tab", "a\tb"),
    ("NUL", "nul\x00name"), ("leading dash", "-rf"), ("hidden", ".hidden"),
]


def changed(before, after):
    return sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))


def is_component(name):
    return name not in ("", ".", "..") and "/" not in name and "\0" not in name


def can_be_given(name):
    """A name the app gives a theme: one component that a settings file can hold."""
    return is_component(name) and not any(ord(c) < 0x20 and c not in "\t\n\r" for c in name)


class ContainmentTestCase(DeviceTestCase):
    def setUp(self):
        super().setUp()
        # Beside the device root, in the same temporary folder.
        self.sentinel = tempfile.mkdtemp(prefix="vantrel-sentinel-", dir=os.path.dirname(self.device.root))
        self.addCleanup(shutil.rmtree, self.sentinel, True)
        for folder in ("", "Theme", THEMES + "/Mine", "etc"):
            os.makedirs(os.path.join(self.sentinel, folder), exist_ok=True)
            with open(os.path.join(self.sentinel, folder, "Info.plist"), "wb") as f:
                plistlib.dump(SENTINEL_INFO, f)
            with open(os.path.join(self.sentinel, folder, "bannerbg@2x.png"), "wb") as f:
                f.write(make_png(4, 4))
        self.sentinel_before = tree(self.sentinel)
        self.addCleanup(self.assert_sentinel_unchanged)
        # First start: the user theme directory and the settings file exist from here on.
        self.device.check(self.device.launch("dump\n"))
        self.device.make_user_theme("Mine", APP_INFO, make_png(8, 4))

    def assert_sentinel_unchanged(self):
        self.assertEqual(tree(self.sentinel), self.sentinel_before, "the sentinel beside the device root")

    def climb(self):
        """A relative path from the user theme directory to the sentinel, if links were followed on the host."""
        return "../" * 12 + os.path.basename(self.sentinel)

    def link(self, name, target):
        os.symlink(target, self.device.path(f"{USER_THEMES}/{name}"))

    def assertOnlyChanged(self, before, allowed):
        """Every change in the device root lies in an allowed folder or file (device paths)."""
        prefixes = [a.lstrip("/") for a in allowed]
        for key in changed(before, tree(self.device.root)):
            self.assertTrue(any(key == p or key.startswith(p + "/") for p in prefixes),
                            f"{key!r} changed; only {allowed!r} may")

    def assertBannerUnthemed(self, run):
        """The banner shows no theme: black texts, black behind, no picture."""
        self.device.check(run)
        [banner] = by_class(run.dump, "SBBulletinBannerView")
        [background] = by_class(banner, "UIImageView")
        self.assertIsNone(background["image"])
        self.assertEqual(background["backgroundColor"], [0.0, 0.0, 0.0, 1.0])
        for label in by_class(banner, "UILabel"):
            self.assertEqual(label["textColor"], [0.0, 0.0, 0.0, 1.0], label["text"])


class NameAttackTests(ContainmentTestCase):
    def test_save_under_a_hostile_name_touches_only_that_theme(self):
        for label, name in NAME_ATTACKS:
            with self.subTest(label):
                before = tree(self.device.root)
                run = self.device.launch(f'tap "New Theme"\ntap "Create"\ntap "Save"\ntype {quoted(name)}\n'
                                         'tap "OK"\ndump\n')
                self.device.check(run)
                folder = name or "Untitled"
                self.assertOnlyChanged(before, [f"{USER_THEMES}/{folder}"] if can_be_given(folder) else [])
                if can_be_given(folder) and len(folder.encode()) <= 255:
                    self.assertEqual(self.device.read_plist(f"{USER_THEMES}/{folder}/Info.plist")["CreatedUsingApp"],
                                     "YES")
                    shutil.rmtree(self.device.path(f"{USER_THEMES}/{folder}"))

    def test_rename_to_a_hostile_name_moves_only_that_theme(self):
        for label, name in NAME_ATTACKS:
            with self.subTest(label):
                self.device.write_settings("Aqua Shine")
                before = tree(self.device.root)
                run = self.device.launch(f'accessory "Mine"\ntap "Rename Theme"\ntype {quoted(name)}\n'
                                         'tap "OK"\ndump\n')
                folder = name or "Untitled"
                moved = can_be_given(folder) and self.device.exists(f"{USER_THEMES}/{folder}")
                try:
                    self.check_rename(run, before, folder, moved)
                finally:
                    # Each name is tried on the theme as it was.
                    if moved:
                        os.rename(self.device.path(f"{USER_THEMES}/{folder}"), self.device.path(f"{USER_THEMES}/Mine"))

    def check_rename(self, run, before, folder, moved):
        self.device.check(run)
        if not can_be_given(folder):
            self.assertOnlyChanged(before, [])
            return
        self.assertOnlyChanged(before, [SETTINGS, f"{USER_THEMES}/Mine", f"{USER_THEMES}/{folder}"])
        if moved:
            # The renamed theme is current, under exactly the name it was given.
            self.assertEqual(self.device.settings(), {"CurrentTheme": folder, "System": "NO"})
            run = self.device.push("T", "M")
            self.device.check(run)
            title = by_class(by_class(run.dump, "SBBulletinBannerView")[0], "UILabel")[0]
            self.assertEqual(title["textColor"], [0.25, 0.5, 0.75, 1.0])

    def test_delete_of_a_theme_with_a_strange_name_removes_only_it(self):
        names = ["new\nline", "ctl\x01\x1b\x7f", "a\tb", "x" * 255, " spaced ", "-rf", ".hidden", "*"]
        for name in names:
            with self.subTest(name=name[:20]):
                self.device.make_user_theme(name, APP_INFO)
                before = tree(self.device.root)
                self.device.check(self.device.launch(f'tap "Edit"\ndelete {quoted(name)}\ndump\n'))
                self.assertOnlyChanged(before, [f"{USER_THEMES}/{name}"])
                self.assertFalse(self.device.exists(f"{USER_THEMES}/{name}"))


class LinkAttackTests(ContainmentTestCase):
    def link_targets(self):
        return [("device top", "/"), ("sentinel, absolute", self.sentinel),
                ("sentinel, relative", self.climb()), ("sentinel's theme", os.path.join(self.sentinel, "Theme")),
                ("host /etc", "/etc")]

    def test_linked_theme_folder_is_never_read_through(self):
        for label, target in self.link_targets():
            with self.subTest(label):
                self.link("Linked", target)
                self.device.check(self.device.launch('tap "Linked"\ndump\n'))
                self.assertEqual(self.device.settings(), {"CurrentTheme": "Linked", "System": "NO"})
                self.assertBannerUnthemed(self.device.push("T", "M"))
                os.unlink(self.device.path(f"{USER_THEMES}/Linked"))

    def test_theme_folder_replaced_by_a_link_gives_nothing(self):
        for label, target in self.link_targets():
            with self.subTest(label):
                self.device.write_settings("Mine", "NO")
                os.rename(self.device.path(f"{USER_THEMES}/Mine"), self.device.path("/var/mobile/Mine.kept"))
                self.link("Mine", target)
                run = self.device.launch("dump\n")
                self.device.check(run)
                [row] = [c for c in by_class(run.dump, "UITableViewCell") if c["text"] == "Mine"]
                self.assertIsNone(row["accessoryView"], "no edit button from a file outside the theme")
                self.assertBannerUnthemed(self.device.push("T", "M"))
                os.unlink(self.device.path(f"{USER_THEMES}/Mine"))
                os.rename(self.device.path("/var/mobile/Mine.kept"), self.device.path(f"{USER_THEMES}/Mine"))

    def test_save_rename_and_delete_never_go_through_a_link(self):
        # A removable theme at the top of the device, so a link to "/" can be offered for deletion.
        self.device.write_plist("/Info.plist", APP_INFO)
        for label, target in self.link_targets():
            with self.subTest(label):
                self.link("Linked", target)
                before = tree(self.device.root)
                steps = [
                    ("save", 'tap "New Theme"\ntap "Create"\ntap "Save"\ntype "Linked"\ntap "OK"\n', []),
                    ("rename", 'accessory "Mine"\ntap "Rename Theme"\ntype "Linked"\ntap "OK"\n', [SETTINGS]),
                    ("delete", 'tap "Edit"\ndelete "Linked"\n', [f"{USER_THEMES}/Linked"]),
                ]
                for step, events, allowed in steps:
                    self.device.launch(events + "dump\n")
                    self.assertOnlyChanged(before, allowed)
                    self.assertTrue(self.device.exists(f"{USER_THEMES}/Mine/Info.plist"), step)
                if self.device.exists(f"{USER_THEMES}/Linked"):
                    os.unlink(self.device.path(f"{USER_THEMES}/Linked"))
                self.device.write_settings("Aqua Shine")


class CurrentThemeAttackTests(ContainmentTestCase):
    def test_current_theme_that_climbs_out_shows_nothing(self):
        names = [self.climb() + "/Theme", self.sentinel + "/Theme", "../../../../..", "..", ".", "/", "",
                 "Mine/../../../../../../" + os.path.basename(self.sentinel) + "/Theme"]
        for name in names:
            for system in ("YES", "NO"):
                with self.subTest(name=name, System=system):
                    self.device.write_settings(name, system)
                    before = tree(self.device.root)
                    self.assertBannerUnthemed(self.device.push("T", "M"))
                    self.device.check(self.device.launch("dump\n"))
                    self.assertOnlyChanged(before, [])


if __name__ == "__main__":
    unittest.main()
