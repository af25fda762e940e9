"""The app's start and main screen, through `vantrel-sim launch` over a temporary device."""

import os
import plistlib
import unittest

from vantrel_device import SETTINGS, SYSTEM_THEMES, USER_THEMES, DeviceTestCase, by_class, find


class AppTestCase(DeviceTestCase):
    """Launches the app and reads its theme list out of the dumps."""

    def system_names(self):
        return sorted(os.listdir(self.device.path(SYSTEM_THEMES)))

    def run_app(self, script):
        run = self.device.launch(script)
        self.assertEqual(run.returncode, 0, f"stdout:\n{run.stdout}\nstderr:\n{run.stderr}")
        return run

    def dump(self, script="dump\n"):
        return self.run_app(script).dump

    @staticmethod
    def root_view(dump):
        return dump["subviews"][0]

    @staticmethod
    def table(dump):
        return by_class(dump, "UITableView")[0]

    @classmethod
    def cells(cls, dump):
        """The visible rows, by (section, row)."""
        return {tuple(c["indexPath"]): c for c in cls.table(dump)["subviews"]
                if c["class"] == "UITableViewCell" and c["indexPath"] is not None}

    @classmethod
    def row_names(cls, dump, section):
        return [c["text"] for (s, _), c in sorted(cls.cells(dump).items()) if s == section]

    @classmethod
    def checked(cls, dump):
        return sorted(path for path, c in cls.cells(dump).items() if c["accessoryType"] == 3)

    @staticmethod
    def detail_button(cell):
        buttons = find(cell, lambda v: v.get("buttonType") == 2)
        return buttons[0] if buttons else None

    @staticmethod
    def has_delete_control(cell):
        return bool(by_class(cell, "UITableViewCellEditControl"))

    @classmethod
    def point_of(cls, dump, section, row, subview=None):
        """The window point at the middle of a visible row (or of one of its subviews), for
        touches that a text cannot name: rows that share a name, a row's own controls."""
        root, table = cls.root_view(dump), cls.table(dump)
        cell = cls.cells(dump)[(section, row)]
        target = subview or cell
        x = root["frame"][0] + table["frame"][0] - table["contentOffset"][0] + target["frame"][0]
        y = root["frame"][1] + table["frame"][1] - table["contentOffset"][1] + target["frame"][1]
        if subview is not None:
            x, y = x + cell["frame"][0], y + cell["frame"][1]
        return f"{x + target['frame'][2] / 2:g} {y + target['frame'][3] / 2:g}"


class FirstStartTest(AppTestCase):
    def test_first_start_sets_up_the_store_and_shows_the_main_screen(self):
        self.assertFalse(self.device.exists(USER_THEMES))
        self.assertFalse(self.device.exists(SETTINGS))
        dump = self.dump()
        system_names = self.system_names()

        self.assertTrue(os.path.isdir(self.device.path(USER_THEMES)))
        self.assertEqual(self.device.user_themes(), [])
        settings = self.device.settings()
        self.assertEqual(settings, {"CurrentTheme": "Aqua Shine", "System": "YES"})

        root = self.root_view(dump)
        self.assertEqual(root["class"], "UIView")
        self.assertEqual(root["frame"], [0, 20, 320, 460])
        self.assertEqual(root["backgroundColor"], {"pattern": "pinstripes.png"})
        table, new_theme, edit = root["subviews"]
        self.assertEqual((table["class"], table["frame"], table["editing"]),
                         ("UITableView", [0, 60, 320, 400], False))
        for button, title, frame in ((new_theme, "New Theme", [110, 10, 100, 40]),
                                     (edit, "Edit", [225, 10, 80, 40])):
            with self.subTest(title):
                self.assertEqual((button["class"], button["buttonType"], button["title"], button["frame"]),
                                 ("UIButton", 1, title, frame))

        self.assertEqual(table["sections"], [{"title": "Default Themes", "rows": len(system_names)},
                                             {"title": "Themes", "rows": 0}])
        headers = [h["subviews"] for h in by_class(table, "UITableViewHeaderFooterView")]
        self.assertEqual(len(headers), 2)
        self.assertTrue(find(table, lambda v: v.get("text") == "Themes"))
        self.assertEqual(self.row_names(dump, 0), system_names)
        self.assertEqual(self.row_names(dump, 1), [])
        self.assertEqual(self.checked(dump), [(0, system_names.index("Aqua Shine"))])

    def test_bundle_is_installed_with_its_property_list(self):
        info = self.device.read_plist("/Applications/Vantrel.app/Info.plist")
        self.assertEqual((info["CFBundleIdentifier"], info["CFBundleExecutable"], info["CFBundleDisplayName"]),
                         ("org.vantrel.vantrel", "Vantrel", "Vantrel"))
        for name in ("Vantrel", "pinstripes.png"):
            self.assertTrue(self.device.exists(f"/Applications/Vantrel.app/{name}"), name)


class LaterStartTest(AppTestCase):
    def test_an_existing_settings_file_is_left_byte_for_byte(self):
        cases = {
            "names a missing theme": plistlib.dumps({"CurrentTheme": "Gone", "System": "NO"}),
            "holds other keys, binary": plistlib.dumps({"CurrentTheme": "Graphite", "Extra": 3},
                                                       fmt=plistlib.FMT_BINARY),
            "empty": b"",
            "unreadable": b"\x00\xffnot a property list",
            "a root that is no dictionary": plistlib.dumps(["Aqua Shine"]),
        }
        for what, data in cases.items():
            with self.subTest(what):
                self.device.write_bytes(SETTINGS, data)
                dump = self.dump()
                self.assertEqual(self.device.read_bytes(SETTINGS), data)
                if what != "holds other keys, binary":
                    self.assertEqual(self.checked(dump), [])

    def test_existing_user_themes_are_listed_and_kept(self):
        info = {"CreatedUsingApp": "YES", "Removable": 1.0, "TitleColorR": 0.5}
        self.device.make_user_theme("Mine", info, picture=b"\x89PNG not really")
        self.device.make_user_theme("Another")
        self.device.write_bytes(f"{USER_THEMES}/stray.txt", b"stray")
        self.device.write_bytes(f"{USER_THEMES}/.hidden", b"")
        before = {name: os.stat(self.device.path(f"{USER_THEMES}/{name}")).st_ino
                  for name in self.device.user_themes()}
        folder_inode = os.stat(self.device.path(USER_THEMES)).st_ino

        dump = self.dump()
        self.assertEqual(self.row_names(dump, 1), [".hidden", "Another", "Mine", "stray.txt"])
        self.assertEqual(os.stat(self.device.path(USER_THEMES)).st_ino, folder_inode)
        self.assertEqual({name: os.stat(self.device.path(f"{USER_THEMES}/{name}")).st_ino
                          for name in self.device.user_themes()}, before)
        self.assertEqual(self.device.read_plist(f"{USER_THEMES}/Mine/Info.plist"), info)
        self.assertEqual(self.device.read_bytes(f"{USER_THEMES}/Mine/bannerbg@2x.png"), b"\x89PNG not really")
        self.assertEqual(self.device.read_bytes(f"{USER_THEMES}/stray.txt"), b"stray")

    def test_stray_and_hidden_entries_of_the_system_directory_are_listed(self):
        self.device.write_bytes(f"{SYSTEM_THEMES}/.DS_Store", b"")
        self.device.write_bytes(f"{SYSTEM_THEMES}/README", b"")
        dump = self.dump()
        self.assertEqual(self.row_names(dump, 0)[:2], [".DS_Store", "Aqua Shine"])
        self.assertIn("README", self.system_names())
        self.assertEqual(self.table(dump)["sections"][0]["rows"], len(self.system_names()))


class EditButtonTest(AppTestCase):
    def test_edit_toggles_editing_and_its_title_on_touch_down(self):
        run = self.run_app("touch-down Edit\ndump\ntouch-up\ndump\n"
                           "touch-down Done\ndump\ntouch-up\ndump\n"
                           "tap Edit\ndump\n")
        states = [(self.table(d)["editing"], self.root_view(d)["subviews"][2]["title"]) for d in run.dumps]
        self.assertEqual(states, [(True, "Done"), (True, "Done"),
                                  (False, "Edit"), (False, "Edit"),
                                  (True, "Done")])


if __name__ == "__main__":
    unittest.main()
