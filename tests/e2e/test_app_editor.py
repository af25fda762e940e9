"""The app's editor panel end to end: the create and edit sheets, the panel, its sliders and
the photo picker, through `vantrel-sim launch` over a temporary device root."""

import unittest
import zlib

import png
from vantrel_device import DeviceTestCase, add_photo, by_class, find, snapshot, with_text

APP_THEME = {"TitleColorR": 1.0, "TitleColorG": 0.5, "TitleColorB": 0.0,
             "MessageColorR": 1.0, "MessageColorG": 0.5, "MessageColorB": 0.0,
             "Removable": 1.0, "CreatedUsingApp": "YES"}


def make_png(width, height, pixel=lambda x, y: (x * 7 % 256, y * 11 % 256, (x + y) % 256, 255)):
    """An RGBA PNG whose pixels the function gives."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    return png.make(width, height, 6, zlib.compress(raw))


def panel_of(dump):
    """The editor panel: the view that holds the "Title Text Color" sample; None when closed."""
    panels = find(dump, lambda v: any(s.get("text") == "Title Text Color" and s["class"] == "UILabel"
                                      for s in v.get("subviews", [])))
    return panels[0] if panels else None


class EditorTestCase(DeviceTestCase):
    def setUp(self):
        super().setUp()
        # The first start writes the settings file; what a test compares comes after it.
        self.run_app("")

    def run_app(self, script):
        run = self.device.launch(script)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run

    def edit_theme(self, name, info=APP_THEME, picture=None):
        self.device.make_user_theme(name, info, picture)


class SheetTests(EditorTestCase):
    def test_sheets(self):
        self.edit_theme("Mine")
        cases = [
            ("New Theme", 'tap "New Theme"', "Create New Theme", ["Create", "Cancel"], 1, 0),
            ("row's disclosure", 'accessory "Mine"', "Edit Theme", ["Edit", "Rename Theme", "Cancel"], 2, 7),
        ]
        for label, opener, title, buttons, cancel, tag in cases:
            with self.subTest(label):
                sheet = by_class(self.run_app(f"{opener}\ndump\n").dump, "UIActionSheet")
                self.assertEqual(len(sheet), 1)
                self.assertEqual((sheet[0]["title"], sheet[0]["buttons"], sheet[0]["cancelButtonIndex"],
                                  sheet[0]["tag"]), (title, buttons, cancel, tag))

    def test_cancel_on_edit_sheet_then_new_theme_shows_create_sheet(self):
        self.edit_theme("Mine")
        run = self.run_app('accessory "Mine"\ntap "Cancel"\ndump\ntap "New Theme"\ndump\n')
        self.assertIsNone(panel_of(run.dumps[0]))
        self.assertEqual(by_class(run.dumps[0], "UIActionSheet"), [])
        self.assertEqual([s["title"] for s in by_class(run.dumps[1], "UIActionSheet")], ["Create New Theme"])

    def test_every_sheet_cancel_leaves_the_disk_and_screen_alone(self):
        self.edit_theme("Mine", picture=make_png(4, 4))
        before = snapshot(self.device)
        for label, script in [("create sheet", 'tap "New Theme"\ntap "Cancel"\n'),
                              ("edit sheet", 'accessory "Mine"\ntap "Cancel"\n'),
                              ("rename prompt", 'accessory "Mine"\ntap "Rename Theme"\ntap "Cancel"\n')]:
            with self.subTest(label):
                dump = self.run_app(script + "dump\n").dump
                self.assertIsNone(panel_of(dump))
                self.assertEqual(by_class(dump, "UIActionSheet") + by_class(dump, "UIAlertView"), [])
                self.assertEqual(snapshot(self.device), before)

    def test_rename_theme_opens_no_panel_and_an_empty_prompt(self):
        self.edit_theme("Mine")
        dump = self.run_app('accessory "Mine"\ntap "Rename Theme"\ndump\n').dump
        self.assertIsNone(panel_of(dump))
        [prompt] = by_class(dump, "UIAlertView")
        self.assertEqual((prompt["title"], prompt["message"], prompt["buttons"], prompt["cancelButtonIndex"],
                          prompt["tag"], prompt["alertViewStyle"], prompt["textFields"]),
                         ("Enter the New Theme Name:", "", ["Cancel", "OK"], 0, 10, 2, [""]))


class PanelTests(EditorTestCase):
    def test_panel_for_a_new_theme(self):
        panel = panel_of(self.run_app('tap "New Theme"\ntap "Create"\ndump\n').dump)
        self.assertEqual((panel["frame"], panel["backgroundColor"]), ([0, 0, 320, 480], [1, 1, 1, 1]))
        subs = panel["subviews"]
        self.assertEqual([s["class"] for s in subs],
                         ["UILabel", "UISlider", "UISlider", "UISlider", "UIButton", "UIButton", "UIButton"])
        label = subs[0]
        self.assertEqual((label["frame"], label["text"], label["backgroundColor"]),
                         ([25, 20, 270, 30], "Title Text Color", [0.5, 0.5, 0.5, 1]))
        for slider, y, tint in zip(subs[1:4], (50, 80, 110), ([1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1])):
            with self.subTest(slider=y):
                self.assertEqual((slider["frame"], slider["value"], slider["minimumValue"],
                                  slider["maximumValue"], slider["minimumTrackTintColor"]),
                                 ([25, y, 270, 10], 0.0, 0.0, 1.0, tint))
        self.assertEqual([(b["title"], b["frame"], b["buttonType"]) for b in subs[4:]],
                         [("Save", [165, 400, 100, 40], 1), ("Cancel", [45, 400, 100, 40], 1),
                          ("Choose Background", [58, 275, 200, 40], 1)])

    def test_edit_panel_loads_the_stored_title_colour(self):
        cases = [
            ("orange", {"TitleColorR": 1.0, "TitleColorG": 0.5, "TitleColorB": 0.0}, [1.0, 0.5, 0.0]),
            ("over the range is pinned", {"TitleColorR": 1.5, "TitleColorG": -0.5, "TitleColorB": 0.25},
             [1.0, 0.0, 0.25]),
            ("missing entries read as 0.0", {"TitleColorG": 0.75}, [0.0, 0.75, 0.0]),
            ("text values read leniently", {"TitleColorR": "0.5", "TitleColorG": 1, "TitleColorB": True},
             [0.5, 1.0, 1.0]),
        ]
        for label, colour, expected in cases:
            with self.subTest(label):
                self.edit_theme("Mine", dict(colour, CreatedUsingApp="YES", Removable=1.0))
                panel = panel_of(self.run_app('accessory "Mine"\ntap "Edit"\ndump\n').dump)
                sliders = by_class(panel, "UISlider")
                self.assertEqual([s["value"] for s in sliders], expected)
                self.assertEqual(panel["subviews"][0]["textColor"], expected + [1.0])
                self.assertEqual(with_text(panel, "Choose Background"), [])
                self.assertEqual([b["title"] for b in by_class(panel, "UIButton")], ["Save", "Cancel"])

    def test_moving_a_slider_recolours_the_sample_with_alpha_1(self):
        run = self.run_app('tap "New Theme"\ntap "Create"\nslide 1 0.25\ndump\nslide 3 1\ndump\n'
                           'slide 2 0.5\ndump\n')
        colours = [panel_of(d)["subviews"][0]["textColor"] for d in run.dumps]
        self.assertEqual(colours, [[0.25, 0, 0, 1], [0.25, 0, 1, 1], [0.25, 0.5, 1, 1]])

    def test_a_second_panel_for_a_new_theme_starts_at_zero(self):
        run = self.run_app('tap "New Theme"\ntap "Create"\nslide 1 0.8\nslide 2 0.6\ntap "Cancel"\n'
                           'tap "New Theme"\ntap "Create"\ndump\n')
        panel = panel_of(run.dump)
        self.assertEqual([s["value"] for s in by_class(panel, "UISlider")], [0.0, 0.0, 0.0])
        # Only the new panel is on screen.
        self.assertEqual(len(find(run.dump, lambda v: v.get("text") == "Title Text Color")), 1)

    def test_panel_cancel_closes_it_and_changes_nothing_on_disk(self):
        self.edit_theme("Mine", picture=make_png(3, 3))
        before = snapshot(self.device)
        for label, script in [("new", 'tap "New Theme"\ntap "Create"\nslide 1 0.5\n'),
                              ("edit", 'accessory "Mine"\ntap "Edit"\nslide 1 0.1\n')]:
            with self.subTest(label):
                dump = self.run_app(script + 'tap "Cancel"\ndump\n').dump
                self.assertIsNone(panel_of(dump))
                self.assertEqual(snapshot(self.device), before)

    def test_buttons_act_on_touch_down(self):
        cases = [
            ("New Theme", "", 'touch-down "New Theme"',
             lambda d: [s["title"] for s in by_class(d, "UIActionSheet")] == ["Create New Theme"]),
            ("Save", 'tap "New Theme"\ntap "Create"', 'touch-down "Save"',
             lambda d: [a["title"] for a in by_class(d, "UIAlertView")] == ["Enter the Theme Name:"]),
            ("Cancel", 'tap "New Theme"\ntap "Create"', 'touch-down "Cancel"', lambda d: panel_of(d) is None),
            ("Choose Background", 'tap "New Theme"\ntap "Create"', 'touch-down "Choose Background"',
             lambda d: len(by_class(d, "UIImagePickerView")) == 1),
        ]
        for label, setup, down, acted in cases:
            with self.subTest(label):
                run = self.run_app(f"{setup}\n{down}\ndump\ntouch-up\n")
                self.assertTrue(acted(run.dump), run.dump)


class PickerTests(EditorTestCase):
    def test_choose_background_presents_the_photo_library_with_editing(self):
        add_photo(self.device, "Beach.png", make_png(6, 4))
        dump = self.run_app('tap "New Theme"\ntap "Create"\ntap "Choose Background"\ndump\n').dump
        [picker] = by_class(dump, "UIImagePickerView")
        self.assertEqual((picker["sourceType"], picker["allowsEditing"], picker["photos"]), (0, True, ["Beach.png"]))

    def test_picking_and_cancelling_return_to_the_same_panel(self):
        add_photo(self.device, "Beach.png", make_png(6, 4))
        base = 'tap "New Theme"\ntap "Create"\nslide 1 0.5\ntap "Choose Background"\n'
        for label, step in [("pick", 'pick "Beach.png"'), ("cancel", "cancel")]:
            with self.subTest(label):
                before = snapshot(self.device)
                run = self.run_app(f"{base}dump\n{step}\ndump\n")
                self.assertEqual(by_class(run.dump, "UIImagePickerView"), [])
                self.assertEqual(by_class(run.dump, "UIAlertView"), [])
                panel = panel_of(run.dump)
                self.assertEqual([s["value"] for s in by_class(panel, "UISlider")], [0.5, 0.0, 0.0])
                self.assertEqual(len(with_text(panel, "Choose Background")), 1)
                self.assertEqual(snapshot(self.device), before)


if __name__ == "__main__":
    unittest.main()
