"""cmake --install: bin/vantrel-sim and the device image, each a component, under a prefix;
the tool found there installs a device and shows a banner without the build tree."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from vantrel_device import BUILD, by_class


def cmake_install(prefix, *args):
    return subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix, *args],
                          capture_output=True, text=True, timeout=120)


class InstallPrefixTest(unittest.TestCase):
    def setUp(self):
        self.prefix = tempfile.mkdtemp(prefix="vantrel-prefix-")
        self.addCleanup(shutil.rmtree, self.prefix)

    def test_components_land_under_the_prefix(self):
        self.assertEqual(cmake_install(self.prefix, "--component", "sim").returncode, 0)
        self.assertEqual(sorted(os.listdir(self.prefix)), ["bin"])
        self.assertEqual(cmake_install(self.prefix, "--component", "device-image").returncode, 0)
        self.assertTrue(os.path.isfile(os.path.join(
            self.prefix, "share/vantrel/device/Applications/Vantrel.app/Vantrel")))
        self.assertEqual(sorted(os.listdir(self.prefix)), ["bin", "share"],
                         "the device's own folders stay inside the image")

    def test_the_installed_tool_runs_from_the_prefix(self):
        self.assertEqual(cmake_install(self.prefix).returncode, 0)
        sim = os.path.join(self.prefix, "bin", "vantrel-sim")
        libraries = subprocess.run(["ldd", sim], capture_output=True, text=True).stdout
        host = [line for line in libraries.splitlines() if "libvantrel-host" in line]
        self.assertEqual(len(host), 1, libraries)
        self.assertIn(self.prefix, host[0], "the host platform of the image, not of build/")
        device = os.path.join(self.prefix, "device")
        run = subprocess.run([sim, "--device", device, "install"], capture_output=True, text=True,
                             timeout=120, cwd=self.prefix)
        self.assertEqual(run.returncode, 0, run.stderr)
        run = subprocess.run([sim, "--device", device, "push", "Mail", "Hello", "--json"],
                             capture_output=True, text=True, timeout=120, cwd=self.prefix)
        self.assertEqual(run.returncode, 0, run.stderr)

        self.assertEqual(len(by_class(json.loads(run.stdout), "SBBulletinBannerView")), 1)


if __name__ == "__main__":
    unittest.main()
