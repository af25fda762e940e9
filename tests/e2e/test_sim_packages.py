"""vantrel-sim install PACKAGE.deb, uninstall NAME and list: a package lands inside the device
only, never replaces another's file, and goes again without a trace."""

import io
import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest

from vantrel_device import SIM, SOURCE, SYSTEM_THEMES, DeviceTestCase, tree

THEME = os.path.join(SOURCE, "themes", "Aqua Shine")


def ar(members):
    out = b"!<arch>\n"
    for name, data in members:
        header = f"{name:<16}{0:<12}{0:<6}{0:<6}{'100644':<8}{len(data):<10}`\n".encode()
        out += header + data + (b"\n" if len(data) % 2 else b"")
    return out


def tar(entries):
    """entries: (name, kind, data-or-target); kind "file", "dir", "link", "hardlink", "fifo"."""
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w:gz") as t:
        for name, kind, data in entries:
            info = tarfile.TarInfo(name)
            if kind == "file":
                info.size = len(data)
                t.addfile(info, io.BytesIO(data))
                continue
            info.type = {"dir": tarfile.DIRTYPE, "link": tarfile.SYMTYPE,
                         "hardlink": tarfile.LNKTYPE, "fifo": tarfile.FIFOTYPE}[kind]
            if kind in ("link", "hardlink"):
                info.linkname = data
            t.addfile(info)
    return buffer.getvalue()


def deb(path, entries, package="org.example.test", version="1.0"):
    control = f"Package: {package}\nVersion: {version}\nArchitecture: iphoneos-arm\n" \
              f"Description: a test package\n".encode()
    with open(path, "wb") as f:
        f.write(ar([("debian-binary", b"2.0\n"),
                    ("control.tar.gz", tar([("./control", "file", control)])),
                    ("data.tar.gz", tar(entries))]))
    return path


class PackageTest(DeviceTestCase):
    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="vantrel-packages-")
        self.addCleanup(shutil.rmtree, self.work)

    def run_sim(self, *args):
        return subprocess.run([SIM, "--device", self.device.root, *args], capture_output=True,
                              text=True, timeout=120, cwd=self.work)

    def test_a_theme_package_installs_lists_and_goes_again(self):
        theme = os.path.join(self.work, "Dusk")
        shutil.copytree(THEME, theme)
        built = subprocess.run([SIM, "theme", "package", theme, "--out", "dusk.deb"],
                               capture_output=True, text=True, timeout=120, cwd=self.work)
        self.assertEqual(built.returncode, 0, built.stderr)
        before = tree(self.device.root)
        run = self.run_sim("install", "dusk.deb")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(os.path.isfile(self.device.path(f"{SYSTEM_THEMES}/Dusk/Info.plist")))
        listed = self.run_sim("list")
        self.assertRegex(listed.stdout, r"^org\.vantrel\.theme\.dusk 1\.0 ")
        # Again: an upgrade in place.
        self.assertEqual(self.run_sim("install", "dusk.deb").returncode, 0)
        run = self.run_sim("uninstall", "org.vantrel.theme.dusk")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(tree(self.device.root), before, "nothing of the package is left")
        self.assertIn("no packages installed", self.run_sim("list").stdout)

    def test_hostile_packages_are_refused_and_change_nothing(self):
        outside = os.path.join(self.work, "outside")
        os.mkdir(outside)
        good = ("./Library/Application Support/Vantrel/Evil/Info.plist", "file", b"<plist/>")
        cases = [
            ("a link", [good, ("./Library/Application Support/Vantrel/Evil/x", "link", outside)],
             "a link in the package"),
            ("a hard link", [good, ("./Library/h", "hardlink", "./etc/passwd")], "a link in the package"),
            ("dot dot", [good, ("./../../outside/pwned", "file", b"x")], "leaves the device"),
            ("an absolute path", [good, ("/tmp/pwned", "file", b"x")], "leaves the device"),
            ("a fifo", [good, ("./Library/fifo", "fifo", "")], "neither a file nor a folder"),
            ("the user's data", [("./var/mobile/Library/Preferences/x.plist", "file", b"x")],
             "the user's data"),
            ("a file of the system", [("./Applications/Vantrel.app/Vantrel", "file", b"x")],
             "already in the device (from the system"),
        ]
        for case, entries, message in cases:
            with self.subTest(case):
                before = tree(self.device.root)
                path = deb(os.path.join(self.work, "evil.deb"), entries)
                run = self.run_sim("install", path)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                self.assertIn(message, run.stderr)
                self.assertEqual(tree(self.device.root), before)
                self.assertEqual(os.listdir(outside), [])

    def test_a_package_never_replaces_another_packages_file(self):
        shared = ("./Library/Application Support/Vantrel/Shared/Info.plist", "file", b"<plist/>")
        first = deb(os.path.join(self.work, "a.deb"), [shared], package="org.example.a")
        second = deb(os.path.join(self.work, "b.deb"), [shared, ("./Library/b.txt", "file", b"b")],
                     package="org.example.b")
        self.assertEqual(self.run_sim("install", first).returncode, 0)
        run = self.run_sim("install", second)
        self.assertEqual(run.returncode, 1)
        self.assertIn("from the package org.example.a", run.stderr)
        self.assertFalse(self.device.exists("/Library/b.txt"), "nothing of the refused package")

    def test_errors(self):
        cases = [
            (["install", "/nonexistent.deb"], "No such file or directory"),
            (["install", os.path.join(SOURCE, "README.md")], "not a Debian package"),
            (["uninstall", "org.example.none"], "no package named \"org.example.none\" is installed"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = self.run_sim(*args)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                self.assertIn(message, run.stderr)


if __name__ == "__main__":
    unittest.main()
