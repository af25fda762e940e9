#!/usr/bin/env python3
"""An app class made at run time lives as its runtime object does, on both slices under
emulation: LifetimeProbe (ios/tests/guest) is made, sent view (its loadView runs), read through
a weak reference, released (its dealloc deletes the C++ object, whose destructor writes a
file), and read through the weak reference again, which is then empty.

  app_class_test.py DEVICE_DIR VANTREL_EMU"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

DEVICE_DIR = EMU = None
# What the probe writes, in order, when every step does what it should.
LIFE = ["write /tmp/probe-loaded.plist", "write /tmp/probe-weak-alive.plist",
        "write /tmp/probe-destroyed.plist", "write /tmp/probe-weak-empty.plist"]


class AppClassLifetime(unittest.TestCase):
    def test_the_cxx_object_lives_as_long_as_its_runtime_object(self):
        for arch in ("armv7", "arm64"):
            probe = os.path.join(DEVICE_DIR, "guest", arch, "LifetimeProbe")
            with self.subTest(arch=arch), tempfile.TemporaryDirectory() as device:
                os.mkdir(os.path.join(device, "tmp"))
                # main returns rather than run UIApplicationMain: the report says so, and is read
                # all the same.
                run = subprocess.run([EMU, "--device", device, "--arch", arch, "app", probe],
                                     capture_output=True, text=True, timeout=120)
                report = json.loads(run.stdout)
                self.assertEqual(report["files"], LIFE, report["error"])
                self.assertEqual(report["deallocated"], ["LifetimeProbe"])
                self.assertEqual(sorted((m["class"], m["selector"], m["types"])
                                        for m in report["methods"]),
                                 [("LifetimeProbe", "dealloc", "v@:"),
                                  ("LifetimeProbe", "loadView", "v@:")])


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    EMU = sys.argv.pop(2)
    DEVICE_DIR = sys.argv.pop(1)
    unittest.main()
