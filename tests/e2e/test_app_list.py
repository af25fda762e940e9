"""The theme list: rows, buttons, the check mark, selecting and deleting, through the app."""

import os
import unittest

from test_app_shell import AppTestCase
from vantrel_device import SETTINGS, SYSTEM_THEMES, USER_THEMES

MADE = {"CreatedUsingApp": "YES", "Removable": 1.0}


class RowButtonTest(AppTestCase):
    def test_detail_disclosure_only_for_the_text_yes_with_the_row_as_tag(self):
        cases = [  # name, Info.plist (None: no file), gets a button
            ("A made", {"CreatedUsingApp": "YES"}, True),
            ("B no file", None, False),
            ("C no key", {"Removable": 1.0}, False),
            ("D lower case", {"CreatedUsingApp": "yes"}, False),
            ("E number", {"CreatedUsingApp": 1}, False),
            ("F true", {"CreatedUsingApp": True}, False),
            ("G made too", {"CreatedUsingApp": "YES", "Removable": 1.0}, True),
        ]
        for name, info, _ in cases:
            self.device.make_user_theme(name, info)
        # Scrolling down and back makes rows reuse cells that other rows had.
        run = self.run_app("dump\nscroll 1000\ndump\nscroll -1000\ndump\n")
        seen = set()
        for dump in run.dumps:
            for (section, row), cell in self.cells(dump).items():
                name, _, expected = cases[row] if section == 1 else (cell["text"], None, False)
                seen.add(name)
                with self.subTest(name):
                    self.assertEqual(cell["text"], name)
                    button = self.detail_button(cell)
                    self.assertEqual(button is not None, expected)
                    self.assertEqual(cell["accessoryView"], "UIButton" if expected else None)
                    if expected:
                        self.assertEqual(button["tag"], row)
        self.assertLessEqual({name for name, _, _ in cases}, seen)

    def test_the_detail_disclosure_button_starts_the_edit_flow_on_touch_down(self):
        self.device.make_user_theme("Mine", MADE)
        dump = self.dump()
        button = self.detail_button(self.cells(dump)[(1, 0)])
        dump = self.dump(f"touch-down {self.point_of(dump, 1, 0, button)}\ndump\n")
        sheets = [v for v in dump["subviews"] if v["class"] == "UIActionSheet"]
        self.assertEqual([s["title"] for s in sheets], ["Edit Theme"])


class DeleteTest(AppTestCase):
    def editable_rows(self, dump):
        return sorted(c["text"] for c in self.cells(dump).values() if self.has_delete_control(c))

    def test_removable_decides_which_rows_get_a_delete_control(self):
        cases = [("Real one", {"Removable": 1.0}, True),
                 ("String YES", {"Removable": "YES"}, True),
                 ("Missing", {"CreatedUsingApp": "YES"}, False),
                 ("Zero", {"Removable": 0.0}, False)]
        for name, info, _ in cases:
            self.device.make_user_theme(name, info)
        self.device.make_user_theme("No file")
        dump = self.run_app("tap Edit\nscroll 1000\ndump\n").dump
        self.assertEqual(self.editable_rows(dump),
                         sorted(name for name, _, removable in cases if removable))

    def test_delete_removes_the_folder_with_everything_and_reloads(self):
        folder = self.device.make_user_theme("Doomed", MADE, picture=b"png")
        self.device.write_bytes(f"{folder}/nested/deeper/file", b"x")
        self.device.make_user_theme("Kept", MADE)
        self.run_app("dump\n")  # first start writes the settings
        settings = self.device.read_bytes(SETTINGS)

        run = self.run_app("tap Edit\ndelete Doomed\ndump\n")
        self.assertFalse(self.device.exists(folder))
        self.assertEqual(self.device.user_themes(), ["Kept"])
        self.assertEqual(self.table(run.dump)["sections"][1]["rows"], 1)
        self.assertEqual(self.row_names(run.dump, 1), ["Kept"])
        self.assertEqual(self.device.read_bytes(SETTINGS), settings)

    def test_the_checked_row_can_be_deleted_only_after_another_is_selected(self):
        self.device.make_user_theme("Current", MADE)
        self.device.make_user_theme("Other", MADE)
        self.device.write_settings("Current", "NO")

        dump = self.run_app("tap Edit\ndump\n").dump
        self.assertEqual(self.editable_rows(dump), ["Other"])
        refused = self.device.launch("tap Edit\ndelete Current\n")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("delete control", refused.stderr)
        self.assertTrue(self.device.exists(f"{USER_THEMES}/Current"))

        # Within one run: select another row, then edit.
        run = self.run_app("tap Other\ntap Edit\ndump\ndelete Current\ndump\n")
        self.assertEqual(self.editable_rows(run.dumps[0]), ["Current"])
        self.assertEqual(self.device.user_themes(), ["Other"])
        self.assertEqual(self.row_names(run.dumps[1], 1), ["Other"])
        self.assertEqual(self.checked(run.dumps[1]), [(1, 0)])

    def test_a_swipe_offers_delete_on_removable_rows_only(self):
        self.device.make_user_theme("Gone", MADE)
        self.device.make_user_theme("Stays", {"CreatedUsingApp": "YES"})
        refused = self.device.launch("swipe Stays\n")
        self.assertEqual(refused.returncode, 1)
        self.run_app("swipe Gone\ntap Delete\n")
        self.assertEqual(self.device.user_themes(), ["Stays"])


class SelectionTest(AppTestCase):
    def test_selection_writes_exactly_the_theme_and_its_section(self):
        self.device.make_user_theme("Mine", MADE)
        cases = [("Graphite", 0, "YES"), ("Mine", 1, "NO"), ("Aqua Shine", 0, "YES")]
        for name, section, system in cases:
            with self.subTest(name):
                self.device.write_plist(SETTINGS, {"CurrentTheme": "Aqua Shine", "System": "YES",
                                                   "Extra": "dropped", "Number": 3})
                before = self.dump()
                self.assertEqual(len(self.checked(before)), 1)
                dump = self.dump(f"tap \"{name}\"\ndump\n")
                self.assertEqual(self.device.settings(), {"CurrentTheme": name, "System": system})
                cells = self.cells(dump)
                (path,) = [p for p, c in cells.items() if c["text"] == name]
                self.assertEqual(path[0], section)
                self.assertEqual(self.checked(dump), [path])
                # Not reloaded: the row stays highlighted.
                self.assertTrue(cells[path]["selected"])
                with open(self.device.path(SETTINGS), "rb") as f:
                    self.assertTrue(f.read().startswith(b"<?xml"))

    def test_selecting_rows_in_turn_moves_the_one_check_mark(self):
        self.device.make_user_theme("Mine", MADE)
        run = self.run_app("tap Mine\ndump\ntap Graphite\ndump\ntap Graphite\ndump\n")
        marks = [[self.cells(d)[p]["text"] for p in self.checked(d)] for d in run.dumps]
        self.assertEqual(marks, [["Mine"], ["Graphite"], ["Graphite"]])
        self.assertEqual(self.device.settings(), {"CurrentTheme": "Graphite", "System": "YES"})


class LongListTest(AppTestCase):
    NAMES = [f"Theme {i:02}" for i in range(30)]

    def setUp(self):
        super().setUp()
        for name in self.NAMES:
            self.device.make_user_theme(name, MADE)

    def visible_user_rows(self, dump):
        return [row for (section, row) in sorted(self.cells(dump)) if section == 1]

    def test_scrolling_lays_out_only_the_rows_on_screen(self):
        run = self.run_app("dump\nscroll 600\ndump\nscroll 100000\ndump\n")
        first, middle, last = run.dumps
        self.assertEqual(self.visible_user_rows(first), [0, 1, 2, 3])
        self.assertEqual(self.table(middle)["contentOffset"], [0, 600])
        self.assertEqual(self.visible_user_rows(middle), list(range(7, 17)))
        content = 22 + 5 * 44 + 22 + 30 * 44
        self.assertEqual(self.table(last)["contentOffset"], [0, content - 400])
        self.assertEqual(self.visible_user_rows(last)[-1], 29)
        for dump in run.dumps:
            for (section, row), cell in self.cells(dump).items():
                if section == 1:
                    self.assertEqual(cell["text"], self.NAMES[row])
                    self.assertEqual(self.detail_button(cell)["tag"], row)

    def test_a_current_theme_off_screen_is_checked_when_it_comes_into_view(self):
        self.device.write_settings("Theme 20", "NO")
        run = self.run_app("dump\nscroll 1000\ndump\n")
        self.assertEqual(self.checked(run.dumps[0]), [])
        self.assertEqual(self.checked(run.dumps[1]), [(1, 20)])

    def test_a_checked_row_off_screen_loses_its_mark_when_another_is_selected(self):
        self.device.write_settings("Theme 01", "NO")
        run = self.run_app("dump\nscroll 1000\ntap \"Theme 25\"\ndump\nscroll -1000\ndump\n")
        before, selected, back = run.dumps
        self.assertEqual(self.checked(before), [(1, 1)])
        self.assertEqual(self.checked(selected), [(1, 25)])
        self.assertEqual(self.checked(back), [])
        self.assertEqual(self.device.settings(), {"CurrentTheme": "Theme 25", "System": "NO"})

    def test_rows_scrolled_into_view_while_editing_get_delete_controls(self):
        self.device.write_settings("Theme 20", "NO")
        dump = self.run_app("tap Edit\nscroll 1000\ndump\n").dump
        editable = {path for path, c in self.cells(dump).items() if self.has_delete_control(c)}
        visible = {path for path in self.cells(dump) if path[0] == 1}
        self.assertEqual(editable, visible - {(1, 20)})
        self.assertIn((1, 20), visible)
        self.run_app("tap Edit\nscroll 100000\ndelete \"Theme 29\"\n")
        self.assertNotIn("Theme 29", self.device.user_themes())


class SameNameTest(AppTestCase):
    """A user theme named like a system theme: each row speaks for its own section's folder."""

    def setUp(self):
        super().setUp()
        self.device.make_user_theme("Graphite", MADE)
        self.system = sorted(os.listdir(self.device.path(SYSTEM_THEMES)))
        self.system_row = (0, self.system.index("Graphite"))
        self.user_row = (1, 0)

    def test_only_the_user_row_has_the_button_and_the_delete_control(self):
        dump = self.dump("tap Edit\ndump\n")
        cells = self.cells(dump)
        self.assertIsNone(self.detail_button(cells[self.system_row]))
        self.assertFalse(self.has_delete_control(cells[self.system_row]))
        self.assertEqual(self.detail_button(cells[self.user_row])["tag"], 0)
        self.assertTrue(self.has_delete_control(cells[self.user_row]))

    def test_the_check_mark_lies_in_the_section_that_system_names(self):
        for system, row in (("YES", self.system_row), ("NO", self.user_row), ("", self.user_row)):
            with self.subTest(system=system):
                self.device.write_settings("Graphite", system)
                self.assertEqual(self.checked(self.dump()), [row])

    def test_selecting_either_row_writes_its_own_section(self):
        for row, system in ((self.user_row, "NO"), (self.system_row, "YES")):
            with self.subTest(row=row):
                dump = self.dump()
                run = self.run_app(f"tap {self.point_of(dump, *row)}\ndump\n")
                self.assertEqual(self.device.settings(), {"CurrentTheme": "Graphite", "System": system})
                self.assertEqual(self.checked(run.dump), [row])

    def test_deleting_the_user_row_leaves_the_system_theme(self):
        self.device.write_settings("Aqua Shine", "YES")
        dump = self.dump("tap Edit\ndump\n")
        cell = self.cells(dump)[self.user_row]
        (control,) = [v for v in cell["subviews"] if v["class"] == "UITableViewCellEditControl"]
        point = self.point_of(dump, *self.user_row, control)
        run = self.run_app(f"tap Edit\ntap {point}\ntap Delete\ndump\n")
        self.assertEqual(self.device.user_themes(), [])
        self.assertTrue(self.device.exists(f"{SYSTEM_THEMES}/Graphite/Info.plist"))
        self.assertEqual(self.row_names(run.dump, 0), self.system)


if __name__ == "__main__":
    unittest.main()
