"""The device's Vantrel.dylib run under emulation beside the simulator: on each device folder,
the armv7 slice, the arm64 slice (both through vantrel-emu) and the host build (SpringBoard
through `vantrel-sim push`) must leave the banner in the same state and the files in the same
bytes."""

import datetime
import json
import os
import plistlib
import shutil
import subprocess
import tempfile
import unittest

from test_banner import png_claiming
from vantrel_device import BUILD, SETTINGS, SIM, SYSTEM_THEMES, USER_THEMES, Device, Run, by_class, tree

EMU = os.path.join(BUILD, "bin", "vantrel-emu")
DEVICE_DYLIB = os.environ.get("VANTREL_DEVICE_DYLIB") or os.path.join(BUILD, "device", "Vantrel.dylib")
TITLE, MESSAGE = "Mail", "You have new mail"
SYSTEM_NAMES = ["Aqua Shine", "Graphite", "Meadow", "Midnight", "Sunset"]


def xml(value):
    return plistlib.dumps(value, fmt=plistlib.FMT_XML)


def settings(current, system="YES"):
    value = {"CurrentTheme": current}
    if system is not None:
        value["System"] = system
    return {SETTINGS: xml(value)}


def user_theme(name, info, picture_from="Aqua Shine"):
    """A user theme's files; its picture copied from a system theme when picture_from is set."""
    files = {f"{USER_THEMES}/{name}/Info.plist": info if isinstance(info, bytes) else xml(info)}
    if picture_from:
        files[f"{USER_THEMES}/{name}/bannerbg@2x.png"] = ("copy", f"{SYSTEM_THEMES}/{picture_from}/bannerbg@2x.png")
    return files


COLOURS = {"TitleColorR": 0.25, "TitleColorG": 0.5, "TitleColorB": 0.75,
           "MessageColorR": 0.125, "MessageColorG": 1.0, "MessageColorB": 0.0,
           "BackgroundColorR": 0.5, "BackgroundColorG": 0.25, "BackgroundColorB": 1.0}


def odd(**values):
    return {**settings("Odd", "NO"), **user_theme("Odd", {**COLOURS, **values})}


def nested(depth):
    return (b'<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>TitleColorR</key>'
            + b"<array>" * depth + b"</array>" * depth + b"</dict></plist>")


# Each case: the files written into a freshly installed device (bytes, or ("copy", device path),
# or ("link", target), or ("folder",)), by device path. Grouped so that each group is a test
# class of its own, run beside the others.
SETTINGS_CASES = {
    "no settings file": {},
    **{f"system theme {name}": settings(name) for name in SYSTEM_NAMES},
    "System is lower-case yes": settings("Aqua Shine", "yes"),
    "System is a boolean": settings("Graphite", True),
    "System is missing": settings("Mine", None) | user_theme("Mine", COLOURS),
    "CurrentTheme is a number": settings(7, "NO") | user_theme("7", COLOURS),
}
USER_THEME_CASES = {
    "user theme": {**settings("Mine", "NO"), **user_theme("Mine", COLOURS)},
    "user theme without a picture": {**settings("Bare", "NO"), **user_theme("Bare", COLOURS, None)},
    "colours as strings, integers and booleans": odd(TitleColorR="0.5", TitleColorG=1, TitleColorB=True,
                                                     MessageColorR=" 0.75xyz", MessageColorG=-3),
    # The device's dictionaries and dates do not answer floatValue: the binding must ask first.
    "a colour that is a dictionary": odd(TitleColorR={"a": 1}),
    "a colour that is a date": odd(MessageColorB=datetime.datetime(2020, 1, 1)),
}
BROKEN_FILE_CASES = {
    "settings not a property list": {SETTINGS: b"<plist><dict><key>Curr"},
    "settings empty": {SETTINGS: b""},
    "settings a folder": {SETTINGS: ("folder",)},
    "settings binary": {SETTINGS: plistlib.dumps({"CurrentTheme": "Midnight", "System": "YES"},
                                                 fmt=plistlib.FMT_BINARY)},
    "theme Info.plist broken": {**settings("Broken", "NO"), **user_theme("Broken", b"<?xml \x00\xff")},
    "theme missing": settings("Nowhere", "NO"),
    "picture broken": {**settings("Torn", "NO"), **user_theme("Torn", COLOURS, None),
                       f"{USER_THEMES}/Torn/bannerbg@2x.png": b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0"},
    "picture claims 100000 x 100000 pixels": {
        **settings("Huge", "NO"), **user_theme("Huge", COLOURS, None),
        f"{USER_THEMES}/Huge/bannerbg@2x.png": png_claiming(100000, 100000, b"\0\0\0\0")},
    "theme plist deeply nested": {**settings("Deep", "NO"),
                                  **user_theme("Deep", nested(100000), None)},
}
HOSTILE_PATH_CASES = {
    "settings a link to itself": {SETTINGS: ("link", SETTINGS)},
    "Info.plist a link out of the device": {**settings("Out", "NO"),
                                            f"{USER_THEMES}/Out/Info.plist": ("link", "/etc/passwd")},
    "name with a slash": settings("../../../../etc", "NO"),
    "name is dot-dot": settings("..", "NO"),
    "name is empty": settings("", "YES"),
}


def make_device(template, files, into):
    shutil.copytree(template, into, symlinks=True)
    for device_path, content in files.items():
        path = os.path.join(into, device_path.lstrip("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(content, bytes):
            with open(path, "wb") as f:
                f.write(content)
        elif content[0] == "copy":
            shutil.copyfile(os.path.join(into, content[1].lstrip("/")), path)
        elif content[0] == "link":
            os.symlink(content[1], path)
        else:
            os.makedirs(path)


def data_tree(root):
    """The files the extension may touch, bytes included: the user's data and the themes."""
    out = {}
    for top in ("var", "Library/Application Support"):
        folder = os.path.join(root, top)
        if os.path.isdir(folder) and not os.path.islink(folder):
            out.update((f"{top}/{path}", entry) for path, entry in tree(folder).items())
    return out


def host_banner(root):
    run = Device.check(Run(subprocess.run([SIM, "--device", root, "push", "--json", TITLE, MESSAGE],
                                          capture_output=True, text=True, timeout=120)))
    banners = by_class(run.dump, "SBBulletinBannerView")
    assert len(banners) == 1, run.stdout
    return banners[0]


def emulated(root, arch):
    completed = subprocess.run([EMU, "--device", root, "--arch", arch, DEVICE_DYLIB, TITLE, MESSAGE],
                               capture_output=True, text=True, timeout=120)
    report = json.loads(completed.stdout)
    if report["error"]:
        raise AssertionError(f"{arch}: {report['error']}")
    if completed.returncode != 0:
        raise AssertionError(f"{arch}: exit {completed.returncode}\n{completed.stderr}")
    return report


@unittest.skipUnless(os.path.exists(DEVICE_DYLIB), "the device dylib is not built")
class EmulationCases:
    """A test of `cases`: on each, the host build once, then each slice on a copy of the same
    folder."""

    cases = {}

    @classmethod
    def setUpClass(cls):
        cls.template = Device()
        cls.work = tempfile.TemporaryDirectory(prefix="vantrel-emulation-")

    @classmethod
    def tearDownClass(cls):
        cls.template.close()
        cls.work.cleanup()

    def make_device(self, files):
        folder = os.path.join(self.work.name, str(len(os.listdir(self.work.name))))
        make_device(self.template.root, files, folder)
        return folder

    def test_both_slices_match_the_host_build(self):
        for name, files in self.cases.items():
            with self.subTest(name):
                host = self.make_device(files)
                banner = host_banner(host)
                host_files = data_tree(host)
                touched = None  # the files the arm64 run touched, which the armv7 run must touch alike
                for arch in ("arm64", "armv7"):
                    with self.subTest(arch=arch):
                        device = self.make_device(files)
                        report = emulated(device, arch)
                        self.assertEqual(report["hooks"], ["-[SBBulletinBannerView layoutSubviews]"])
                        self.assertEqual(report["previous"], ["-[SBBulletinBannerView layoutSubviews]"])
                        self.assertEqual(report["banner"], banner)
                        self.assertEqual(report["references"], [])
                        self.assertEqual(data_tree(device), host_files)
                        touched = report["files"] if touched is None else touched
                        self.assertEqual(report["files"], touched)


class SettingsTest(EmulationCases, unittest.TestCase):
    cases = SETTINGS_CASES


class UserThemeTest(EmulationCases, unittest.TestCase):
    cases = USER_THEME_CASES


class BrokenFileTest(EmulationCases, unittest.TestCase):
    cases = BROKEN_FILE_CASES


class HostilePathTest(EmulationCases, unittest.TestCase):
    cases = HOSTILE_PATH_CASES


if __name__ == "__main__":
    unittest.main()
