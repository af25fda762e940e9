"""Drawing is a module of its own: SpringBoard and the app start without cairo, pango and
fontconfig, load the module the first time a picture is asked for, and say in one line why
there is no picture when it is missing, while everything else goes on."""

import os
import subprocess
import tempfile
import unittest

from vantrel_device import DeviceTestCase, by_class

EXECUTABLES = ("/System/Library/CoreServices/SpringBoard.app/SpringBoard",
               "/Applications/Vantrel.app/Vantrel")
DRAWING_LIBRARIES = ("libvantrel-render", "libcairo", "libpango", "libfontconfig", "libX11")


class DrawingModuleTest(DeviceTestCase):
    def test_springboard_and_the_app_do_not_link_drawing(self):
        for executable in EXECUTABLES:
            linked = subprocess.run(["ldd", self.device.path(executable)], capture_output=True,
                                    text=True, check=True).stdout
            for library in DRAWING_LIBRARIES:
                with self.subTest(executable=executable, library=library):
                    self.assertNotIn(library, linked)

    def test_without_the_module_banners_show_and_a_shot_says_why(self):
        os.remove(self.device.path("/usr/lib/libvantrel-render.so"))
        banner = self.device.check(self.device.springboard('banner "Mail" "You have new mail"\ndump\n'))
        self.assertTrue(by_class(banner.dump, "SBBulletinBannerView"))
        with tempfile.TemporaryDirectory() as out:
            shot = os.path.join(out, "banner.png")
            run = self.device.push("Mail", "You have new mail", "--shot", shot)
            self.assertEqual(run.returncode, 1)
            self.assertFalse(os.path.exists(shot))
            self.assertIn("drawing is not available", run.stderr)
            self.assertIn("libvantrel-render.so", run.stderr)


if __name__ == "__main__":
    unittest.main()
