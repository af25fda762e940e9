"""Saving and renaming themes in the app end to end, checked through the dump and the files."""

import os
import shutil
import unittest

import png
from test_app_editor import APP_THEME, EditorTestCase, make_png, panel_of
from vantrel_device import USER_THEMES, Session, add_photo, by_class, quoted, snapshot, with_text

DEFAULT_SETTINGS = {"CurrentTheme": "Aqua Shine", "System": "YES"}
EIGHT_KEYS = {"TitleColorR", "TitleColorG", "TitleColorB", "MessageColorR", "MessageColorG",
              "MessageColorB", "Removable", "CreatedUsingApp"}
NEW_PANEL = 'tap "New Theme"\ntap "Create"\n'
EDIT_PANEL = 'accessory "Mine"\ntap "Edit"\n'


class SavingTestCase(EditorTestCase):
    def info(self, name):
        return self.device.read_plist(f"{USER_THEMES}/{name}/Info.plist")

    def picture(self, name):
        return f"{USER_THEMES}/{name}/bannerbg@2x.png"

    def assertThemeInfo(self, info, red, green, blue):
        self.assertEqual(set(info), EIGHT_KEYS)
        for key in EIGHT_KEYS - {"CreatedUsingApp"}:
            self.assertIs(type(info[key]), float, key)
        self.assertEqual([info[k] for k in ("TitleColorR", "TitleColorG", "TitleColorB")], [red, green, blue])
        self.assertEqual([info[k] for k in ("MessageColorR", "MessageColorG", "MessageColorB")],
                         [red, green, blue])
        self.assertEqual((info["Removable"], info["CreatedUsingApp"]), (1.0, "YES"))

    def assertNotice(self, dump, title, message):
        """The one alert on screen tells the user, and the panel is still open behind it."""
        [notice] = by_class(dump, "UIAlertView")
        self.assertEqual((notice["title"], notice["message"], notice["buttons"], notice["tag"]),
                         (title, message, ["OK"], 20))
        self.assertIsNotNone(panel_of(dump))

    def user_rows(self, dump):
        return [c["text"] for c in by_class(dump, "UITableViewCell") if c["indexPath"][0] == 1]


class CreateTests(SavingTestCase):
    def test_ok_writes_the_theme_under_the_typed_name(self):
        cases = [("empty field", "", "Untitled"), ("spaces are kept", "   ", "   "),
                 ("a plain name", "Sunset", "Sunset")]
        for label, typed, folder in cases:
            with self.subTest(label):
                run = self.run_app(NEW_PANEL + 'slide 1 0.25\nslide 2 0.5\nslide 3 0.75\ntap "Save"\ndump\n'
                                   f'type {quoted(typed)}\ntap "OK"\ndump\n')
                [prompt] = by_class(run.dumps[0], "UIAlertView")
                self.assertEqual((prompt["title"], prompt["message"], prompt["buttons"], prompt["tag"],
                                  prompt["alertViewStyle"], prompt["textFields"]),
                                 ("Enter the Theme Name:", "", ["Cancel", "OK"], 2, 2, [""]))
                self.assertThemeInfo(self.info(folder), 0.25, 0.5, 0.75)
                self.assertFalse(self.device.exists(self.picture(folder)))
                done = run.dump
                self.assertIsNone(panel_of(done))
                self.assertEqual(by_class(done, "UIAlertView"), [])
                self.assertIn(folder, self.user_rows(done))
                self.assertEqual(self.device.settings(), DEFAULT_SETTINGS)

    def test_picture_is_the_whole_chosen_photo(self):
        photo = make_png(40, 24)
        add_photo(self.device, "Wide.png", photo)
        self.run_app(NEW_PANEL + 'tap "Choose Background"\npick "Wide.png"\ntap "Save"\ntype "Pic"\ntap "OK"\n')
        saved = self.device.read_bytes(self.picture("Pic"))
        self.assertEqual(png.decode(saved), png.decode(photo))
        self.assertEqual(saved, photo)

    def test_a_new_theme_gets_a_picture_only_when_one_is_chosen_for_it(self):
        add_photo(self.device, "Beach.png", make_png(5, 3))
        self.edit_theme("Mine", picture=make_png(2, 2))
        pick = 'tap "Choose Background"\npick "Beach.png"\n'
        name_it = 'tap "Save"\ntype "B"\ntap "OK"\n'
        cases = [
            ("right after start", NEW_PANEL + name_it, False),
            ("after a picture in a cancelled panel", NEW_PANEL + pick + 'tap "Cancel"\n' + NEW_PANEL + name_it, False),
            ("after an edited theme was saved", EDIT_PANEL + 'tap "Save"\ntap "OK"\n' + NEW_PANEL + name_it, False),
            ("chosen, then the name prompt cancelled once", NEW_PANEL + pick + 'tap "Save"\ntap "Cancel"\n' + name_it,
             True),
        ]
        for label, script, has_picture in cases:
            with self.subTest(label):
                shutil.rmtree(self.device.path(f"{USER_THEMES}/B"), ignore_errors=True)
                self.run_app(script)
                self.assertTrue(self.device.exists(f"{USER_THEMES}/B/Info.plist"))
                self.assertEqual(self.device.exists(self.picture("B")), has_picture)

    def test_cancel_on_the_name_prompt_changes_nothing(self):
        before = snapshot(self.device)
        run = self.run_app(NEW_PANEL + 'slide 1 0.5\ntap "Save"\ntype "X"\ntap "Cancel"\ndump\ntap "Save"\ndump\n')
        self.assertEqual(snapshot(self.device), before)
        self.assertEqual(by_class(run.dumps[0], "UIAlertView"), [])
        self.assertEqual(len(with_text(panel_of(run.dumps[0]), "Choose Background")), 1)
        self.assertEqual([a["title"] for a in by_class(run.dumps[1], "UIAlertView")], ["Enter the Theme Name:"])

    def test_a_taken_name_replaces_nothing(self):
        add_photo(self.device, "Beach.png", make_png(5, 3))
        self.edit_theme("Mine", picture=make_png(2, 2))
        self.device.write_bytes(f"{USER_THEMES}/notes.txt", b"not a theme")
        for name in ["Mine", "notes.txt"]:
            with self.subTest(name):
                before = snapshot(self.device)
                run = self.run_app(NEW_PANEL + 'slide 1 0.75\ntap "Choose Background"\npick "Beach.png"\n'
                                   f'tap "Save"\ntype {quoted(name)}\ntap "OK"\ndump\ntap "OK"\ndump\n')
                self.assertEqual(snapshot(self.device), before)
                self.assertNotice(run.dumps[0], "Name Taken", f"A theme named “{name}” already exists.")
                # Answering the notice leaves the panel for the new theme as it was.
                panel = panel_of(run.dumps[1])
                self.assertEqual(by_class(run.dumps[1], "UIAlertView"), [])
                self.assertEqual(by_class(panel, "UISlider")[0]["value"], 0.75)
                self.assertEqual(len(with_text(panel, "Choose Background")), 1)

    def test_a_name_that_is_not_one_path_component_writes_nothing(self):
        for name in [".", "..", "a/b", "/", "../Escape"]:
            with self.subTest(name):
                before = snapshot(self.device)
                run = self.run_app(NEW_PANEL + f'tap "Save"\ntype {quoted(name)}\ntap "OK"\ndump\n')
                self.assertEqual(snapshot(self.device), before)
                self.assertFalse(os.path.lexists(self.device.path("/var/mobile/Library/Escape")))
                self.assertNotice(run.dump, "Invalid Name",
                                  f"“{name}” cannot be a theme name. A name cannot be “.” or “..” or contain “/” or control characters.")

    def test_a_name_that_is_not_utf8_writes_nothing(self):
        # The settings file could not hold it: other readers would refuse the file.
        for name in [b"\xff\xfe", b"sur\xed\xa0\x80rogate", b"overlong \xc0\xaf slash", b"cut \xe2\x82"]:
            with self.subTest(name):
                before = snapshot(self.device)
                run = self.run_app((NEW_PANEL + 'tap "Save"\ntype "').encode() + name +
                                   b'"\ntap "OK"\ndump\n')
                self.assertEqual(snapshot(self.device), before)
                [notice] = by_class(run.dump, "UIAlertView")
                self.assertEqual(notice["title"], "Invalid Name")
                self.assertTrue(notice["message"].endswith(
                    "” cannot be a theme name. A name cannot be “.” or “..” or contain “/” or control characters."))

    def test_a_folder_that_cannot_be_made_writes_nothing(self):
        # The user theme directory is a file: no theme folder can be made in it.
        shutil.rmtree(self.device.path(USER_THEMES), ignore_errors=True)
        self.device.write_bytes(USER_THEMES, b"in the way")
        before = snapshot(self.device)
        run = self.run_app(NEW_PANEL + 'tap "Save"\ntype "X"\ntap "OK"\ndump\n')
        self.assertEqual(snapshot(self.device), before)
        self.assertNotice(run.dump, "Could Not Save", "The folder for “X” could not be made.")


class EditSaveTests(SavingTestCase):
    def setUp(self):
        super().setUp()
        self.photo = make_png(12, 7)
        self.edit_theme("Mine", dict(APP_THEME, BackgroundColorR=0.3, Extra="x"), self.photo)
        self.device.write_settings("Other", "NO")

    def test_saving_rewrites_the_eight_entries_and_its_own_picture(self):
        run = self.run_app(EDIT_PANEL + 'slide 1 0.25\ntap "Save"\ndump\ntap "OK"\ndump\n')
        [confirm] = by_class(run.dumps[0], "UIAlertView")
        self.assertEqual((confirm["title"], confirm["message"], confirm["buttons"], confirm["tag"],
                          confirm["alertViewStyle"], confirm["textFields"]),
                         ("Mine", "Are you sure that you want to save changes?", ["Cancel", "OK"], 2, 0, []))
        self.assertThemeInfo(self.info("Mine"), 0.25, 0.5, 0.0)
        self.assertEqual(png.decode(self.device.read_bytes(self.picture("Mine"))), png.decode(self.photo))
        self.assertEqual(self.device.settings(), {"CurrentTheme": "Other", "System": "NO"})
        self.assertEqual(self.device.user_themes(), ["Mine"])
        self.assertIsNone(panel_of(run.dump))

    def test_a_missing_picture_stays_missing(self):
        os.remove(self.device.path(self.picture("Mine")))
        self.run_app(EDIT_PANEL + 'tap "Save"\ntap "OK"\n')
        self.assertThemeInfo(self.info("Mine"), 1.0, 0.5, 0.0)
        self.assertFalse(self.device.exists(self.picture("Mine")))

    def test_cancel_on_the_confirmation_keeps_editing_the_same_theme(self):
        before = snapshot(self.device)
        cancelled = 'slide 3 0.5\ntap "Save"\ntap "Cancel"\ndump\ntap "Save"\ndump\n'
        run = self.run_app(EDIT_PANEL + cancelled)
        self.assertEqual(snapshot(self.device), before)
        self.assertEqual(by_class(run.dumps[0], "UIAlertView"), [])
        panel = panel_of(run.dumps[0])
        self.assertEqual([b["title"] for b in by_class(panel, "UIButton")], ["Save", "Cancel"])
        [confirm] = by_class(run.dumps[1], "UIAlertView")
        self.assertEqual((confirm["title"], confirm["message"]), ("Mine", "Are you sure that you want to save changes?"))
        self.run_app(EDIT_PANEL + cancelled + 'tap "OK"\n')
        self.assertThemeInfo(self.info("Mine"), 1.0, 0.5, 0.5)
        self.assertEqual(self.device.user_themes(), ["Mine"])

    def test_an_info_plist_that_cannot_be_written_keeps_the_panel_on_the_theme(self):
        session = Session(self)
        session.send(*EDIT_PANEL.splitlines(), "slide 2 1")
        self.assertIsNotNone(panel_of(session.dump()))
        info = self.device.path(f"{USER_THEMES}/Mine/Info.plist")
        os.remove(info)
        os.mkdir(info)
        before = snapshot(self.device)
        session.send('tap "Save"', 'tap "OK"')
        refused = session.dump()
        self.assertEqual(snapshot(self.device), before)
        self.assertNotice(refused, "Could Not Save", "The theme “Mine” could not be saved.")
        os.rmdir(info)
        session.send('tap "OK"', 'tap "Save"')
        self.assertEqual([a["title"] for a in by_class(session.dump(), "UIAlertView")], ["Mine"])
        session.send('tap "OK"')
        status, _, err = session.close()
        self.assertEqual(status, 0, err)
        self.assertThemeInfo(self.info("Mine"), 1.0, 1.0, 0.0)


class RenameTests(SavingTestCase):
    def setUp(self):
        super().setUp()
        self.photo = make_png(9, 9)
        self.edit_theme("Mine", APP_THEME, self.photo)
        self.edit_theme("Other", APP_THEME)

    def rename(self, typed):
        return self.run_app(f'accessory "Mine"\ntap "Rename Theme"\ntype {quoted(typed)}\ntap "OK"\ndump\n')

    def test_a_rename_moves_the_folder_and_makes_it_current(self):
        for typed, name in [("Yours", "Yours"), ("", "Untitled")]:
            with self.subTest(name):
                self.device.write_settings("Aqua Shine", "YES")
                mine = {k: v for k, v in snapshot(self.device).items() if k.startswith("Library/Vantrel/Mine/")}
                run = self.rename(typed)
                moved = {k.replace(f"Library/Vantrel/{name}/", "Library/Vantrel/Mine/"): v
                         for k, v in snapshot(self.device).items() if k.startswith(f"Library/Vantrel/{name}/")}
                self.assertEqual(moved, mine)
                self.assertEqual(self.device.user_themes(), sorted([name, "Other"]))
                self.assertEqual(self.device.settings(), {"CurrentTheme": name, "System": "NO"})
                self.assertIsNone(panel_of(run.dump))
                self.assertEqual(by_class(run.dump, "UIAlertView"), [])
                self.assertEqual(sorted(self.user_rows(run.dump)), sorted([name, "Other"]))
                os.rename(self.device.path(f"{USER_THEMES}/{name}"), self.device.path(f"{USER_THEMES}/Mine"))

    def test_a_refused_rename_leaves_everything_as_it_was(self):
        invalid = "“{}” cannot be a theme name. A name cannot be “.” or “..” or contain “/” or control characters."
        cases = [("Other", "Name Taken", "A theme named “Other” already exists."),
                 ("Mine", "Name Taken", "A theme named “Mine” already exists."),
                 ("..", "Invalid Name", invalid.format("..")),
                 ("a/b", "Invalid Name", invalid.format("a/b"))]
        for typed, title, message in cases:
            with self.subTest(typed):
                before = snapshot(self.device)
                run = self.rename(typed)
                self.assertEqual(snapshot(self.device), before)
                [notice] = by_class(run.dump, "UIAlertView")
                self.assertEqual((notice["title"], notice["message"], notice["tag"]), (title, message, 20))

    def test_a_settings_file_that_cannot_be_written_is_told(self):
        settings = self.device.path("/var/mobile/Library/Preferences/org.vantrel.vantrel.plist")
        os.remove(settings)
        os.mkdir(settings)
        run = self.rename("Yours")
        self.assertEqual(self.device.user_themes(), ["Other", "Yours"])
        self.assertEqual(os.listdir(settings), [])
        [notice] = by_class(run.dump, "UIAlertView")
        self.assertEqual((notice["title"], notice["message"]),
                         ("Not Made Current", "“Yours” was renamed but could not be made the current theme."))

    def test_a_move_that_fails_leaves_the_settings_alone(self):
        session = Session(self)
        session.send('accessory "Mine"', 'tap "Rename Theme"')
        self.assertEqual(len(by_class(session.dump(), "UIAlertView")), 1)
        shutil.rmtree(self.device.path(f"{USER_THEMES}/Mine"))
        before = snapshot(self.device)
        session.send('type "New"', 'tap "OK"')
        dump = session.dump()
        status, _, err = session.close()
        self.assertEqual(status, 0, err)
        self.assertEqual(snapshot(self.device), before)
        [notice] = by_class(dump, "UIAlertView")
        self.assertEqual((notice["title"], notice["message"]), ("Could Not Rename", "“Mine” could not be renamed."))


if __name__ == "__main__":
    unittest.main()
