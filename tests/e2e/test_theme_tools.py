"""vantrel-sim's theme tools for people who make themes: lint over a table of broken theme
folders and the shipped themes, preview through the real SpringBoard and extension, and
package into a Debian package checked with dpkg-deb."""

import os
import plistlib
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

import png
from vantrel_device import SIM, SOURCE, SYSTEM_THEMES, Device, by_class

THEMES = os.path.join(SOURCE, "themes")
LINE = re.compile(rb"^(.*?): (error|warning): (.*)$")

GOOD_INFO = {
    "TitleColorR": 1.0, "TitleColorG": 1.0, "TitleColorB": 1.0,
    "MessageColorR": 0.9, "MessageColorG": 0.9, "MessageColorB": 0.95,
    "BackgroundColorR": 0.1, "BackgroundColorG": 0.1, "BackgroundColorB": 0.2,
}
DARK_BLUE = (20, 30, 80)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def make_png(width, height, rows=None, colour=DARK_BLUE, alpha=None):
    """An 8-bit RGB (or RGBA with `alpha`) PNG; `rows` maps a row index to its own colour."""
    rows = rows or {}
    channels = 3 if alpha is None else 4
    raw = bytearray()
    for y in range(height):
        px = rows.get(y, colour) + (() if alpha is None else (alpha,))
        raw += b"\0" + bytes(px) * width
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2 if channels == 3 else 6, 0, 0, 0)
    return (png.SIGNATURE + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw)))
            + chunk(b"IEND", b""))


GOOD_PICTURE = make_png(640, 1000)


def png_with_idat(width, height, idat):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return png.SIGNATURE + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def run_sim(*args, cwd=None, env=None):
    return subprocess.run([SIM, *args], capture_output=True, timeout=300, cwd=cwd, env=env)


def findings(stdout):
    """(file, severity, message) of each line; every line must be a finding."""
    out = []
    for line in stdout.splitlines():
        match = LINE.match(line)
        assert match, f"not a finding: {line!r}"
        out.append((match.group(1), match.group(2).decode(), match.group(3).decode(errors="replace")))
    return out


def make_theme(parent, name=b"Dusk", info=GOOD_INFO, picture=GOOD_PICTURE):
    folder = os.path.join(os.fsencode(parent), name)
    os.mkdir(folder)
    if info is not None:
        with open(os.path.join(folder, b"Info.plist"), "wb") as f:
            f.write(info if isinstance(info, bytes) else plistlib.dumps(info))
    if picture is not None:
        with open(os.path.join(folder, b"bannerbg@2x.png"), "wb") as f:
            f.write(picture)
    return folder


def edited(**changes):
    """GOOD_INFO with keys changed; a value of None removes the key."""
    info = dict(GOOD_INFO)
    for key, value in changes.items():
        if value is None:
            del info[key]
        else:
            info[key] = value
    return info


def symlinked_info(folder):
    os.rename(os.path.join(folder, b"Info.plist"), os.path.join(folder, b"real.plist"))
    os.symlink(b"real.plist", os.path.join(folder, b"Info.plist"))


OPENSTEP = (b"{ TitleColorR = 1.0; TitleColorG = 1.0; TitleColorB = 1.0; MessageColorR = 0.9;"
            b" MessageColorG = 0.9; MessageColorB = 0.95; }")

# (case, theme folder: make_theme arguments, then a function run on the folder,
#  expected findings: (file under the folder or "", severity, part of the message))
LINT_CASES = [
    ("a clean theme", {}, None, []),
    ("a theme made in the app", {"info": edited(Removable=1.0, CreatedUsingApp="YES")}, None, []),
    ("a control character in the name", {"name": b"Bad\x01Name"}, None,
     [("", "error", "control character U+0001")]),
    ("a name that is not UTF-8", {"name": b"Bad\xffName"}, None,
     [("", "error", "not valid UTF-8")]),
    ("no Info.plist", {"info": None}, None,
     [("Info.plist", "error", "missing: every colour of the theme reads as 0.0")]),
    ("a garbage Info.plist", {"info": b"\x00\x01 not a {plist"}, None,
     [("Info.plist", "error", "not a property list that the platform reads")]),
    ("a binary Info.plist", {"info": plistlib.dumps(GOOD_INFO, fmt=plistlib.FMT_BINARY)}, None,
     [("Info.plist", "warning", "a binary property list")]),
    ("an OpenStep Info.plist", {"info": OPENSTEP}, None,
     [("Info.plist", "warning", "OpenStep text property list"),
      ("Info.plist", "warning", 'TitleColorR is the string "1.0": it reads as 1')]),
    ("an Info.plist whose root is an array", {"info": plistlib.dumps([1.0])}, None,
     [("Info.plist", "error", "its root is not a dictionary")]),
    ("an Info.plist that is a symbolic link", {}, symlinked_info,
     [("Info.plist", "error", "a symbolic link"),
      ("real.plist", "warning", "Vantrel does not read it")]),
    ("a component of 1.5", {"info": edited(TitleColorG=1.5)}, None,
     [("Info.plist", "error", "TitleColorG is 1.5, outside 0.0 to 1.0")]),
    ("a negative component", {"info": edited(BackgroundColorR=-0.25)}, None,
     [("Info.plist", "error", "BackgroundColorR is -0.25, outside 0.0 to 1.0")]),
    ("a string component that is no number", {"info": edited(MessageColorR="red")}, None,
     [("Info.plist", "error", 'MessageColorR is the string "red", which reads as 0')]),
    ("a string component that is a number", {"info": edited(BackgroundColorB="0.2")}, None,
     [("Info.plist", "warning", 'BackgroundColorB is the string "0.2": it reads as 0.2')]),
    ("an integer component", {"info": edited(TitleColorR=1)}, None,
     [("Info.plist", "warning", "TitleColorR is an integer")]),
    ("a data component", {"info": edited(TitleColorB=b"\x01")}, None,
     [("Info.plist", "error", "TitleColorB is a <data>, which reads as 0")]),
    ("a missing text component", {"info": edited(TitleColorG=None)}, None,
     [("Info.plist", "warning", "TitleColorG is missing: it reads as 0.0")]),
    ("a partial background colour", {"info": edited(BackgroundColorB=None)}, None,
     [("Info.plist", "warning", "BackgroundColorB is missing while the other")]),
    ("Removable 0", {"info": edited(Removable=0)}, None,
     [("Info.plist", "warning", "Removable reads as false")]),
    ('CreatedUsingApp "yes"', {"info": edited(CreatedUsingApp="yes")}, None,
     [("Info.plist", "warning", 'CreatedUsingApp is "yes", not the text "YES"')]),
    ("CreatedUsingApp true", {"info": edited(CreatedUsingApp=True)}, None,
     [("Info.plist", "warning", 'CreatedUsingApp is "1", not the text "YES"')]),
    ("an unknown key", {"info": edited(Author="Ann")}, None,
     [("Info.plist", "warning", 'unknown key "Author"')]),
    ("a key in the wrong case", {"info": edited(titlecolorr=1.0)}, None,
     [("Info.plist", "warning", 'did you mean "TitleColorR"?')]),
    ("no picture", {"picture": None}, None,
     [("bannerbg@2x.png", "error", "missing: the banner shows only the background colour")]),
    ("a picture that is no picture", {"picture": b"GIF89a..."}, None,
     [("bannerbg@2x.png", "error", "not a PNG or JPEG picture")]),
    ("a picture whose pixels do not decode", {"picture": png_with_idat(640, 1000, b"\x78\x9c\x01")},
     None, [("bannerbg@2x.png", "error", "its pixels do not decode")]),
    ("a picture over the limits", {"picture": png_with_idat(9000, 9000, zlib.compress(b"\0"))},
     None, [("bannerbg@2x.png", "error", "9000 x 9000 pixels, over the limits")]),
    ("a picture of the wrong shape", {"picture": make_png(320, 200)}, None,
     [("bannerbg@2x.png", "warning", "320 x 200 pixels: the banner stretches it over 640 x 1000"),
      ("bannerbg@2x.png", "warning", "distorted")]),
    ("a picture of half the size", {"picture": make_png(320, 500)}, None,
     [("bannerbg@2x.png", "warning", "so it shows scaled")]),
    ("a file that nothing reads", {}, lambda f: open(os.path.join(f, b"README"), "w").close(),
     [("README", "warning", "Vantrel does not read it, and a theme package leaves it out")]),
    ("text too dark to read", {"info": edited(TitleColorR=0.15, TitleColorG=0.15, TitleColorB=0.3)},
     None, [("Info.plist", "error", "the title colour (0.15, 0.15, 0.30) on the picture's top band"),
            ("Info.plist", "error", "too low to read")]),
    ("text hard to read", {"info": edited(MessageColorR=0.48, MessageColorG=0.48, MessageColorB=0.48)},
     None, [("Info.plist", "warning", "the message colour (0.48, 0.48, 0.48)"),
            ("Info.plist", "warning", "contrast 3.7:1, hard to read")]),
    ("a bright stripe in the band", {"picture": make_png(640, 1000, rows={y: (255, 255, 255) for y in range(30, 34)})},
     None, [("Info.plist", "warning", "row 30 of the picture washes the text out")]),
    # Row 90 lies below the part that the banner shows.
    ("a bright stripe below the band", {"picture": make_png(640, 1000, rows={90: (255, 255, 255)})},
     None, []),
    ("a clear picture over a light background colour",
     {"info": edited(BackgroundColorR=1.0, BackgroundColorG=1.0, BackgroundColorB=1.0),
      "picture": make_png(640, 1000, colour=(0, 0, 0), alpha=0)},
     None, [("Info.plist", "error", "the title colour (1.00, 1.00, 1.00) on the picture's top band"),
            ("Info.plist", "error", "the message colour (0.90, 0.90, 0.95) on the picture's top band")]),
    ("no picture and text like the background colour",
     {"info": edited(TitleColorR=0.1, TitleColorG=0.1, TitleColorB=0.2), "picture": None}, None,
     [("bannerbg@2x.png", "error", "missing"),
      ("Info.plist", "error", "the title colour (0.10, 0.10, 0.20) on the background colour")]),
]


class LintTest(unittest.TestCase):
    def setUp(self):
        self.parent = tempfile.mkdtemp(prefix="vantrel-lint-")
        self.addCleanup(shutil.rmtree, self.parent)

    def test_findings_for_broken_themes(self):
        for number, (case, theme, change, expected) in enumerate(LINT_CASES):
            with self.subTest(case):
                parent = os.path.join(self.parent, str(number))
                os.mkdir(parent)
                folder = make_theme(parent, **theme)
                if change:
                    change(folder)
                run = run_sim("theme", "lint", folder)
                found = findings(run.stdout)
                def path_of(file):
                    return folder + (b"/" + file.encode() if file else b"")

                for file, severity, part in expected:
                    path = path_of(file)
                    self.assertTrue(
                        any(f == path and s == severity and part in m for f, s, m in found),
                        f"no {severity} {part!r} for {path!r} in:\n{run.stdout.decode(errors='replace')}")
                # No error beyond the expected ones.
                expected_errors = [(path_of(file), part) for file, severity, part in expected
                                   if severity == "error"]
                for f, s, m in found:
                    if s == "error":
                        self.assertTrue(any(f == path and part in m for path, part in expected_errors),
                                        (f, m))
                self.assertEqual(run.returncode, 1 if expected_errors else 0, run.stderr)

    def test_shipped_themes_lint_clean(self):
        names = sorted(n for n in os.listdir(THEMES) if os.path.isdir(os.path.join(THEMES, n)))
        self.assertIn("Aqua Shine", names)
        run = run_sim("theme", "lint", *(os.path.join(THEMES, n) for n in names))
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))

    def test_several_folders_and_how_they_are_named(self):
        good = make_theme(self.parent, b"Good")
        bad = make_theme(self.parent, b"Bad", picture=None)
        # A trailing slash names files without doubling it; "." stands for its own folder.
        run = run_sim("theme", "lint", good + b"/", bad + b"/", "Bad", cwd=self.parent)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(findings(run.stdout), [
            (bad + b"/bannerbg@2x.png", "error", "missing: the banner shows only the background colour"),
            (b"Bad/bannerbg@2x.png", "error", "missing: the banner shows only the background colour"),
        ])
        self.assertEqual(run_sim("theme", "lint", ".", cwd=good).returncode, 0)

    def test_what_is_no_theme_folder(self):
        file = os.path.join(self.parent, "file")
        open(file, "w").close()
        cases = [(os.path.join(self.parent, "missing"), "no such folder"), (file, "not a theme folder"),
                 ("/", '"" is not a theme name')]
        for path, message in cases:
            with self.subTest(message):
                run = run_sim("theme", "lint", path)
                self.assertEqual(run.returncode, 1)
                self.assertEqual([(f, s) for f, s, _ in findings(run.stdout)], [(path.encode(), "error")])
                self.assertIn(message, findings(run.stdout)[0][2])


class UsageTest(unittest.TestCase):
    def test_bad_arguments_exit_2(self):
        with tempfile.TemporaryDirectory() as parent:
            theme = make_theme(parent).decode()
            other = make_theme(parent, b"Dawn").decode()
            out = os.path.join(parent, "t.deb")
            cases = [
                ["theme"],
                ["theme", "lint"],
                ["theme", "frobnicate", theme],
                ["theme", "preview", theme],
                ["theme", "preview", theme, other, "--shot", "s.png"],
                ["theme", "preview", theme, "--shot", "s.png", "--device", parent],
                ["theme", "package", theme],
                ["theme", "package", theme, other, "--out", out],
                ["theme", "package", theme, "--out", out, "--name", "Bad_Name"],
                ["theme", "package", theme, "--out", out, "--version", "v1"],
                ["theme", "package", theme, "--out", out, "--maintainer", "nobody"],
                ["theme", "package", theme, "--out", out, "--version", "1.0\nEssential: yes"],
                ["theme", "lint", theme, "--shot", "s.png"],
            ]
            for args in cases:
                with self.subTest(args):
                    run = run_sim(*args, cwd=parent)
                    self.assertEqual(run.returncode, 2, run.stderr)
                    self.assertIn(b"usage: vantrel-sim", run.stderr)
            self.assertEqual(sorted(os.listdir(parent)), ["Dawn", "Dusk"], "nothing written")


class PreviewTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vantrel-preview-test-")
        self.addCleanup(shutil.rmtree, self.work)
        # The tool's own temporary device goes in here, so the test sees that it is removed.
        self.tmp = os.path.join(self.work, "tmp")
        os.mkdir(self.tmp)
        self.env = dict(os.environ, TMPDIR=self.tmp)

    def preview(self, folder, *extra):
        shot = os.path.join(self.work, "shot.png")
        run = run_sim("theme", "preview", folder, "--shot", shot, *extra, cwd=self.work, env=self.env)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(os.listdir(self.tmp), [], "the temporary device is removed")
        self.assertFalse(os.path.exists(os.path.join(self.work, "device")), "no device touched")
        image = png.read(shot)
        self.assertEqual((image.width, image.height), (640, 960))
        return image

    def assert_near(self, pixel, colour, tolerance=3):
        self.assertTrue(all(abs(a - b) <= tolerance for a, b in zip(pixel, colour)),
                        f"{pixel} is not {colour}")

    def test_the_banner_shows_the_theme(self):
        red = (200, 40, 40)
        cases = [
            # (case, Info.plist, picture, colour of the band where no text is)
            ("a picture", edited(TitleColorR=1.0, TitleColorG=1.0, TitleColorB=0.0),
             make_png(640, 1000, colour=red), red),
            ("no picture: the background colour",
             edited(BackgroundColorR=0.0, BackgroundColorG=0.5, BackgroundColorB=0.0), None, (0, 128, 0)),
        ]
        for number, (case, info, picture, band) in enumerate(cases):
            with self.subTest(case):
                parent = os.path.join(self.work, str(number))
                os.mkdir(parent)
                image = self.preview(make_theme(parent, info=info, picture=picture))
                for x, y in [(636, 2), (636, 40), (636, 77), (2, 78)]:
                    self.assert_near(image.pixel(x, y)[:3], band)
                # The title in its colour, inside the banner; the home screen below it.
                title = tuple(round(255 * info[f"TitleColor{c}"]) for c in "RGB")
                title_rows = [image.pixel(x, y)[:3] for y in range(6, 40) for x in range(20, 300)]
                self.assertTrue(any(max(abs(a - b) for a, b in zip(p, title)) <= 8 for p in title_rows))
                self.assertNotEqual(image.pixel(636, 120)[:3], band)

    def test_a_shipped_theme_looks_as_its_picture(self):
        folder = os.path.join(THEMES, "Aqua Shine")
        picture = png.read(os.path.join(folder, "bannerbg@2x.png"))
        image = self.preview(folder, "--title", "Mail", "--message", "New mail")
        for y in (1, 20, 50, 79):
            self.assert_near(image.pixel(630, y)[:3], picture.pixel(630, y)[:3])

    def test_failures(self):
        cases = [
            ("no such folder", [os.path.join(self.work, "missing"), "--shot", "s.png"],
             [b"missing: no theme folder there: No such file or directory"]),
            ("a shot in a missing folder",
             [make_theme(self.work), "--shot", os.path.join(self.work, "no", "s.png")],
             [b"no/s.png: cannot write: No such file or directory"]),
            ("a picture larger than any picture", [self.sparse_picture(), "--shot", "s.png"],
             [b"bannerbg@2x.png: is larger than 64 MiB"]),
        ]
        for case, args, message in cases:
            with self.subTest(case):
                run = run_sim("theme", "preview", *args, cwd=self.work, env=self.env)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                for word in message:
                    self.assertIn(word, run.stderr)
                self.assertEqual(os.listdir(self.tmp), [])

    def sparse_picture(self):
        parent = os.path.join(self.work, "sparse")
        os.mkdir(parent)
        folder = make_theme(parent)
        with open(os.path.join(folder, b"bannerbg@2x.png"), "r+b") as f:
            f.truncate(5 << 30)
        return folder

    def test_an_empty_title_is_a_title(self):
        shot = os.path.join(self.work, "shot.png")
        run = run_sim("theme", "preview", make_theme(self.work), "--title", "", "--message", "",
                      "--shot", shot, cwd=self.work, env=self.env)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(os.path.exists(shot))


def deb_field(deb, field):
    return subprocess.run(["dpkg-deb", "--field", deb, field], capture_output=True, text=True,
                          check=True).stdout.strip()


def deb_contents(deb):
    """(mode, owner, path) of each entry."""
    lines = subprocess.run(["dpkg-deb", "--contents", deb], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    out = []
    for line in lines:
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        out.append((mode, owner, path))
    return out


class PackageTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vantrel-package-test-")
        self.addCleanup(shutil.rmtree, self.work)

    def package(self, *args, status=0):
        run = run_sim("theme", "package", *args, cwd=self.work)
        self.assertEqual(run.returncode, status, run.stderr)
        return run

    def test_one_theme_with_the_defaults(self):
        theme = make_theme(self.work, b"Night Sky")
        deb = os.path.join(self.work, "night.deb")
        self.package(theme, "--out", deb)
        info = subprocess.run(["dpkg-deb", "--info", deb], capture_output=True, text=True, check=True)
        self.assertIn("Package: org.vantrel.theme.night-sky", info.stdout)
        expected = {"Version": "1.0", "Architecture": "iphoneos-arm",
                    "Depends": "org.vantrel.vantrel (>= 1.0)", "Priority": "optional"}
        for field, value in expected.items():
            self.assertEqual(deb_field(deb, field), value, field)
        self.assertRegex(deb_field(deb, "Maintainer"), r"^[^<>]+ <[^@<>]+@[^<>]+>$")
        self.assertIn("Night Sky", deb_field(deb, "Description"))
        base = "./Library/Application Support/Vantrel/Night Sky/"
        self.assertEqual(deb_contents(deb), [
            ("drwxr-xr-x", "root/root", "./"),
            ("drwxr-xr-x", "root/root", "./Library/"),
            ("drwxr-xr-x", "root/root", "./Library/Application Support/"),
            ("drwxr-xr-x", "root/root", "./Library/Application Support/Vantrel/"),
            ("drwxr-xr-x", "root/root", base),
            ("-rw-r--r--", "root/root", base + "Info.plist"),
            ("-rw-r--r--", "root/root", base + "bannerbg@2x.png"),
        ])
        # The files as they are in the folder.
        unpacked = os.path.join(self.work, "unpacked")
        subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
        for file in ("Info.plist", "bannerbg@2x.png"):
            with open(os.path.join(theme, file.encode()), "rb") as a, \
                 open(os.path.join(unpacked, base, file), "rb") as b:
                self.assertEqual(a.read(), b.read(), file)

    def test_description_author_maintainer_from_the_environment_and_md5sums(self):
        theme = make_theme(self.work, "Crème Brûlée".encode())
        deb = os.path.join(self.work, "creme.deb")
        env = dict(os.environ, DEBFULLNAME="Zoë Author", DEBEMAIL="zoe@example.org")
        run = subprocess.run([SIM, "theme", "package", theme, "--out", deb, "--description",
                              "A warm caramel banner", "--author", "Zoë Author <zoe@example.org>"],
                             capture_output=True, cwd=self.work, env=env)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(deb_field(deb, "Package"), "org.vantrel.theme.creme-brulee")
        self.assertEqual(deb_field(deb, "Maintainer"), "Zoë Author <zoe@example.org>")
        self.assertEqual(deb_field(deb, "Author"), "Zoë Author <zoe@example.org>")
        self.assertTrue(deb_field(deb, "Description").startswith("A warm caramel banner\n"))
        control = os.path.join(self.work, "control")
        subprocess.run(["dpkg-deb", "-e", deb, control], check=True)
        with open(os.path.join(control, "md5sums")) as f:
            sums = f.read()
        unpacked = os.path.join(self.work, "unpacked")
        subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
        check = subprocess.run(["md5sum", "-c", "-"], input=sums, cwd=unpacked, capture_output=True,
                               text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(len(sums.splitlines()), 2)
        # A description of more than one line is refused as a usage error.
        run = run_sim("theme", "package", theme, "--out", deb, "--description", "a\nb", cwd=self.work)
        self.assertEqual(run.returncode, 2)

    def test_several_themes_with_options(self):
        dusk = make_theme(self.work, b"Dusk")
        dawn = make_theme(self.work, b"Dawn")
        # Only what Vantrel reads goes in.
        open(os.path.join(dawn, b"notes.txt"), "w").close()
        deb = os.path.join(self.work, "pack.deb")
        self.package(dusk, dawn, "--out", deb, "--name", "com.example.skies", "--version", "2.1-1",
                     "--maintainer", "Ann Author <ann@example.org>")
        expected = {"Package": "com.example.skies", "Version": "2.1-1",
                    "Maintainer": "Ann Author <ann@example.org>"}
        for field, value in expected.items():
            self.assertEqual(deb_field(deb, field), value, field)
        files = [path for mode, _, path in deb_contents(deb) if not mode.startswith("d")]
        self.assertEqual(sorted(files), sorted(
            f"./Library/Application Support/Vantrel/{name}/{file}"
            for name in ("Dusk", "Dawn") for file in ("Info.plist", "bannerbg@2x.png")))

    def test_refusals_leave_the_old_package(self):
        system_copy = os.path.join(self.work, "copy")
        shutil.copytree(os.path.join(THEMES, "Aqua Shine"), os.path.join(system_copy, "Aqua Shine"))
        other = os.path.join(self.work, "other")
        os.mkdir(other)
        cases = [
            ("a theme in error", [make_theme(self.work, b"Broken", picture=None)],
             b"bannerbg@2x.png: error: missing"),
            ("a theme that Vantrel installs", [os.path.join(system_copy, "Aqua Shine")],
             b"a theme that Vantrel itself installs"),
            ("two themes of one name",
             [make_theme(self.work, b"Twin"), make_theme(other, b"Twin"), "--name", "org.x.twins"],
             b'two of the folders are named "Twin"'),
        ]
        deb = os.path.join(self.work, "old.deb")
        for case, args, message in cases:
            with self.subTest(case):
                with open(deb, "wb") as f:
                    f.write(b"the old package")
                run = self.package(*args, "--out", deb, status=1)
                self.assertIn(message, run.stderr)
                with open(deb, "rb") as f:
                    self.assertEqual(f.read(), b"the old package")
                self.assertEqual(sorted(n for n in os.listdir(self.work) if n.startswith(".")), [])

    def test_the_package_installs_a_system_theme_that_the_banner_shows(self):
        info = edited(TitleColorR=1.0, TitleColorG=0.8, TitleColorB=0.2)
        deb = os.path.join(self.work, "dusk.deb")
        self.package(make_theme(self.work, info=info), "--out", deb)
        with Device() as device:
            subprocess.run(["dpkg-deb", "-x", deb, device.root], check=True)
            device.write_settings("Dusk", "YES")
            self.assertTrue(device.exists(f"{SYSTEM_THEMES}/Dusk/Info.plist"))
            run = device.push("Mail", "Hello")
            self.assertEqual(run.returncode, 0, run.stderr)
            banner = by_class(run.dump, "SBBulletinBannerView")[0]
            title = by_class(banner, "UILabel")[0]
            self.assertEqual([round(c, 3) for c in title["textColor"]], [1.0, 0.8, 0.2, 1.0])
            image = by_class(banner, "UIImageView")[0]["image"]
            self.assertEqual((image["width"], image["height"]), (320.0, 500.0))


if __name__ == "__main__":
    unittest.main()
