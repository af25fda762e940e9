"""The app killed at each of its file operations in turn (VANTREL_FILE_FAULT=N:KILL) while it
saves a new theme, renames the current one and deletes another: the next start shows only
whole themes, each as it was or as the action left it, the settings name the current theme
under whichever name it has, and nothing of the cut-off run is left on disk."""

import os
import shutil
import subprocess
import unittest

from test_app_editor import APP_THEME, make_png
from vantrel_device import SETTINGS, USER_THEMES, Device, Run, by_class, tree

SCRIPT = ('tap "New Theme"\ntap Create\ntap Save\ntype Fresh\ntap OK\n'
          'accessory Cur\ntap "Rename Theme"\ntype Now\ntap OK\n'
          'tap Edit\ndelete Old\n')


class KilledSaveRenameAndDeleteTests(unittest.TestCase):
    def setUp(self):
        # In memory where the machine has one: the test starts the app a few hundred times.
        shm = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
        self.device = Device(dir=shm)
        self.addCleanup(self.device.close)
        self.device.make_user_theme("Old", APP_THEME, make_png(4, 4))
        self.device.make_user_theme("Cur", APP_THEME, make_png(5, 5))
        self.device.write_settings("Cur", "NO")
        self.mobile = self.device.path("/var/mobile")
        self.saved = self.mobile + ".saved"
        shutil.copytree(self.mobile, self.saved, symlinks=True)
        self.addCleanup(shutil.rmtree, self.saved, True)
        self.report = os.path.join(self.device.root, "fault-report")
        self.old = self.theme_files("Old")
        self.current = self.theme_files("Cur")

    def theme_files(self, name):
        return {k: v for k, v in tree(self.device.path(USER_THEMES)).items()
                if k == name or k.startswith(name + "/")}

    def app(self, script, fault=None):
        env = dict(os.environ)
        env.pop("VANTREL_FILE_FAULT", None)
        if fault is not None:
            env["VANTREL_FILE_FAULT"] = fault
            env["VANTREL_FILE_FAULT_REPORT"] = self.report
        program = self.device.path("/Applications/Vantrel.app/Vantrel")
        return Run(subprocess.run([program, "--device-root", self.device.root, "--events", "-"],
                                  input=script, capture_output=True, text=True, env=env, timeout=60))

    def test_every_cut_off_leaves_whole_themes(self):
        killed = 0
        for n in range(1, 2000):
            shutil.rmtree(self.mobile)
            shutil.copytree(self.saved, self.mobile, symlinks=True)
            if os.path.exists(self.report):
                os.remove(self.report)
            run = self.app(SCRIPT, f"{n}:KILL")
            if not os.path.exists(self.report):
                self.assertEqual(run.returncode, 0, run.stderr)
                break
            killed += 1
            with self.subTest(killed_at=n):
                self.assertEqual(run.returncode, -9)
                start = self.app("dump\n")
                self.assertEqual(start.returncode, 0, start.stderr)
                names = sorted(os.listdir(self.device.path(USER_THEMES)))
                self.assertTrue(set(names) <= {"Cur", "Fresh", "Now", "Old"}, names)
                rows = [c["text"] for c in by_class(start.dump, "UITableViewCell") if c["indexPath"][0] == 1]
                self.assertEqual(rows, names)
                if "Fresh" in names:
                    info = self.device.read_plist(f"{USER_THEMES}/Fresh/Info.plist")
                    self.assertEqual(info["CreatedUsingApp"], "YES")
                if "Old" in names:
                    self.assertEqual(self.theme_files("Old"), self.old)
                [current] = [name for name in names if name in ("Cur", "Now")]
                moved = {k.replace(current, "Cur", 1): v for k, v in self.theme_files(current).items()}
                self.assertEqual(moved, self.current)
                self.assertEqual(self.device.settings(), {"CurrentTheme": current, "System": "NO"})
        self.assertGreater(killed, 10)
        self.assertEqual(self.device.user_themes(), ["Fresh", "Now"])
        print(f"killed at {killed} operations", flush=True)


if __name__ == "__main__":
    unittest.main()
