"""scripts/check-include-layers over small trees: what it lets through and what it refuses."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.environ.get("VANTREL_SOURCE", "../.."), "scripts",
                      "check-include-layers")


def run_over(files):
    """Writes the files (path -> text) into a fresh tree and runs the check over it."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return run.returncode, run.stderr


class CheckIncludeLayers(unittest.TestCase):
    def test_cases(self):
        base = {
            "platform/objc/runtime.h": "",
            "platform/objc/objc-private.h": "",
            "platform/Foundation/NSString.h": '#include "objc/runtime.h"\n',
            "platform/UIKit/UIView.h": '#include "Foundation/NSString.h"\n',
            "platform/UIKit/internal/UIEditControl.h": '#include "UIKit/UIView.h"\n',
            "platform/render/ViewPainter.h": '#include "UIKit/internal/UIEditControl.h"\n',
            "platform/simulator/UIEventScript.h": '#include "render/ViewPainter.h"\n',
            "tests/UIKit/UIViewTest.cpp": '#include "simulator/UIEventScript.h"\n',
        }
        cases = [
            # (what, extra files, expected status, words the one fault line must hold)
            ("downward arrows only", {}, 0, None),
            ("a lower layer includes a higher one",
             {"platform/UIKit/UIApplication.cpp": '#include "simulator/UIEventScript.h"\n'}, 1,
             "platform/UIKit/UIApplication.cpp:1: platform/UIKit must not include "
             "platform/simulator"),
            ("a folder of the same layer",
             {"platform/substrate/substrate.h": '#include "UIKit/UIView.h"\n'}, 1,
             "platform/substrate must not include platform/UIKit"),
            ("a deliverable past the device's API",
             {"app/Root.cpp": '\n#include "render/ViewPainter.h"\n'}, 1,
             "app/Root.cpp:2: app must not include platform/render"),
            ("a deliverable on a host-only header",
             {"extension/Hook.cpp": '#include "UIKit/internal/UIEditControl.h"\n'}, 1,
             'a deliverable includes the host-only "UIKit/internal/UIEditControl.h"'),
            ("the platform reaching into the tests",
             {"platform/UIKit/UIWindow.cpp": '#include "UIKit/UIViewTest.cpp"\n'}, 1,
             "platform/UIKit must not include tests"),
            ("a folder on the include path of its own",
             {"tools/core/Tree.h": "", "tools/Sim.cpp": '#include "Tree.h"\n',
              "platform/UIKit/UIImage.cpp": '#include "Tree.h"\n'}, 1,
             'platform/UIKit/UIImage.cpp:1: platform/UIKit must not include tools ("Tree.h")'),
            ("a file the tree lacks is the compiler's to report",
             {"shared/Paths.h": '#include "Paths-missing.h"\n'}, 0, None),
            ("a cycle between folders",
             {"platform/objc/NSObject.cpp": '#include "Foundation/NSString.h"\n'}, 1,
             "a cycle between folders: platform/Foundation -> platform/objc -> "
             "platform/Foundation"),
        ]
        for what, extra, status, words in cases:
            with self.subTest(what):
                code, err = run_over({**base, **extra})
                self.assertEqual(code, status, err)
                if words is None:
                    self.assertEqual(err, "")
                else:
                    self.assertIn(words, err)


if __name__ == "__main__":
    unittest.main()
