"""The device's Vantrel app run under emulation beside the host build: on each device folder the
armv7 and arm64 slices (vantrel-emu app) and the host build (vantrel-app-steps) are launched and
taken through the same steps (the list laid out, a row selected, a user theme deleted, a new
theme saved with a photo as its picture, then edited and renamed), and must show the same rows, titles, accessories and
tags and leave every file in the same bytes. A copy of the app with a binding fault planted,
and the emulator's own test app built with one, show that a fault is seen."""

import json
import os
import zlib
import shutil
import subprocess
import tempfile
import unittest

import png
from vantrel_device import BUILD, Device, add_photo, snapshot

EMU = os.path.join(BUILD, "bin", "vantrel-emu")
HOST_STEPS = os.path.join(BUILD, "bin", "vantrel-app-steps")
GUEST_DIR = os.path.join(BUILD, "tests", "emulator", "guest")
DEVICE_APP = os.environ.get("VANTREL_DEVICE_APP") or next(
    (path for path in (os.path.join(BUILD, "device", "Vantrel.app", "Vantrel"),
                       os.path.join(BUILD, "device", "Vantrel"))
     if os.path.exists(path)), "")
ARCHS = ("armv7", "arm64")
MADE = {"CreatedUsingApp": "YES", "Removable": 1.0}
PHOTO = "beach.png"

# Each case: the user themes written into a freshly installed device (name to Info.plist, or
# None for a folder without one) and the settings (None: none written yet).
CASES = {
    "fresh install": ({}, None),
    "made and foreign themes": ({"Alpha": MADE, "Beta": {"Removable": 1.0}, "Gamma": None},
                                {"CurrentTheme": "Graphite", "System": "YES"}),
    "current user theme": ({"Mine": MADE, "Other": MADE}, {"CurrentTheme": "Mine", "System": "NO"}),
}


def run(command):
    completed = subprocess.run(command, capture_output=True, text=True, timeout=120)
    try:
        return json.loads(completed.stdout)
    except json.JSONDecodeError:
        raise AssertionError(f"{command[0]}: exit {completed.returncode}\n{completed.stderr}")


def emulated(root, arch, executable, photo=PHOTO):
    """The emulator's report; with a photo, a new theme is saved with it as its picture."""
    return run([EMU, "--device", root, "--arch", arch, *(("--photo", photo) if photo else ()), "app", executable])


def photo():
    """A small RGB picture with a gradient, so its PNG is no constant."""
    rows = b"".join(b"\0" + b"".join(bytes((x * 20, y * 30, 128)) for x in range(12)) for y in range(8))
    return png.make(12, 8, 2, zlib.compress(rows))


class Devices:
    """Copies of one prepared device, one per build that runs on it."""

    def __init__(self, test, case):
        themes, settings = CASES[case]
        self.roots = {}
        for build in ("host",) + ARCHS:
            device = Device(install=False, dir=test.work.name)
            test.addCleanup(device.close)
            template = test.template
            shutil.copytree(template.root, device.root, symlinks=True, dirs_exist_ok=True)
            for name, info in themes.items():
                device.make_user_theme(name, info)
            if settings is not None:
                device.write_plist("/var/mobile/Library/Preferences/org.vantrel.vantrel.plist", settings)
            self.roots[build] = device


class AppEmulationTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.template = Device()
        add_photo(cls.template, PHOTO, photo())
        cls.work = tempfile.TemporaryDirectory(prefix="vantrel-app-emulation-")

    @classmethod
    def tearDownClass(cls):
        cls.template.close()
        cls.work.cleanup()


def with_binding_fault(executable, folder):
    """A copy of the app whose binding reads an index path's section with the row's selector:
    the selector's name is cut to "row" in each slice."""
    with open(executable, "rb") as f:
        data = f.read()
    assert data.count(b"\0section\0") == 2, "one selector name per slice"
    path = os.path.join(folder, "Vantrel-section-reads-row")
    with open(path, "wb") as f:
        f.write(data.replace(b"\0section\0", b"\0row\0\0\0\0\0"))
    return path


@unittest.skipUnless(DEVICE_APP, "the device app is not built")
class DeviceAppEmulationTest(AppEmulationTestCase):
    def compare(self, arch, executable=DEVICE_APP):
        """Each case's report and files on arch, beside the host build's."""
        for case in CASES:
            devices = Devices(self, case)
            host = run([HOST_STEPS, "--device", devices.roots["host"].root, "--photo", PHOTO])
            self.assertEqual(host["error"], "")
            report = emulated(devices.roots[arch].root, arch, executable)
            yield case, host, report, snapshot(devices.roots[arch]), snapshot(devices.roots["host"])

    def check_slice(self, arch):
        for case, host, report, files, host_files in self.compare(arch):
            with self.subTest(case):
                # The host saved, edited and renamed the new theme, so the comparison covers it.
                steps = {step["step"]: step for step in host["steps"]}
                self.assertEqual(list(steps), ["list", "select", "delete", "save", "edit", "rename"])
                self.assertIn("Made Here", [c["text"] for c in steps["save"]["sections"][1]["cells"]])
                self.assertIn("Renamed", [c["text"] for c in steps["rename"]["sections"][1]["cells"]])
                self.assertIn("Library/Vantrel/Renamed/bannerbg@2x.png", host_files)
                self.assertEqual(report["error"], "")
                self.assertEqual((report["principal"], report["delegate"]),
                                 ("VantrelApplication", "VantrelApplication"))
                self.assertEqual(report["steps"], host["steps"])
                self.assertEqual(files, host_files)

    def test_arm64_slice_does_what_the_host_build_does(self):
        self.check_slice("arm64")

    def test_armv7_slice_does_what_the_host_build_does(self):
        self.check_slice("armv7")

    def test_both_slices_touch_the_same_files_in_the_same_order(self):
        devices = Devices(self, "made and foreign themes")
        reports = {arch: emulated(devices.roots[arch].root, arch, DEVICE_APP) for arch in ARCHS}
        self.assertEqual(reports["armv7"]["files"], reports["arm64"]["files"])
        # Each file written, with the SHA-256 of what it then held.
        self.assertEqual(reports["armv7"]["written"], reports["arm64"]["written"])
        self.assertIn("/var/mobile/Library/Vantrel/Made Here/bannerbg@2x.png",
                      [path for path, _ in reports["arm64"]["written"]])

    def test_a_binding_fault_is_seen(self):
        faulty = with_binding_fault(DEVICE_APP, self.work.name)
        for arch in ARCHS:
            seen = [report["error"] != "" or report["steps"] != host["steps"] or files != host_files
                    for _, host, report, files, host_files in self.compare(arch, faulty)]
            # A fresh install may have no row that reads wrongly; the others all do.
            self.assertTrue(all(seen[1:]), (arch, seen))


@unittest.skipUnless(DEVICE_APP, "the device app is not built")
class EmulatorInputsTest(AppEmulationTestCase):
    """What a user may hand vantrel-emu by mistake, and device folders the three builds must
    take alike."""

    def odd_device(self, setup):
        """A copy of the template per build, each changed by setup(device)."""
        devices = Devices(self, "fresh install")
        for device in devices.roots.values():
            setup(device)
        return devices

    def test_a_wrong_file_or_call_gives_one_clear_error(self):
        work = self.work.name
        with open(DEVICE_APP, "rb") as f:
            app = f.read()
        cut = os.path.join(work, "cut")
        with open(cut, "wb") as f:
            f.write(app[:len(app) // 3])
        fifo = os.path.join(work, "fifo")
        os.mkfifo(fifo)
        dylib = os.path.join(os.path.dirname(DEVICE_APP), "Vantrel.dylib")
        device, missing = self.template.root, os.path.join(work, "missing")
        # name, arguments, exit status, in the JSON report's error or on stderr
        cases = [
            ("a truncated executable", [device, "arm64", "app", cut], 1, "lies outside the file"),
            ("a dylib as the app", [device, "arm64", "app", dylib], 1, "not an executable"),
            ("the app as a dylib", [device, "arm64", DEVICE_APP], 1, "not a dylib"),
            ("an arch the emulator has not", [device, "x86", "app", DEVICE_APP], 2,
             "--arch must be armv7 or arm64"),
            ("no executable after app", [device, "arm64", "app"], 2, "app takes one EXECUTABLE"),
            ("one word too many", [device, "arm64", "app", DEVICE_APP, "x"], 2,
             "app takes one EXECUTABLE"),
            ("a photo for a banner", [device, "arm64", "--photo", PHOTO, dylib], 2,
             "--photo is for app mode"),
            ("a missing file", [device, "arm64", "app", missing], 1, "No such file"),
            ("a FIFO", [device, "arm64", "app", fifo], 1, "not a regular file"),
            ("/dev/zero", [device, "arm64", "app", "/dev/zero"], 1, "not a regular file"),
            ("a folder", [device, "arm64", "app", work], 1, "not a regular file"),
            ("a missing device folder", [missing, "arm64", "app", DEVICE_APP], 1,
             f"{missing}: No such file"),
            ("an option it has not", [device, "arm64", "--verbose", "app", DEVICE_APP], 2,
             "unknown option --verbose"),
        ]
        for name, (root, arch, *operands), status, message in cases:
            with self.subTest(name):
                result = subprocess.run([EMU, "--device", root, "--arch", arch, *operands],
                                        capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, status, result.stderr)
                if result.stdout:
                    self.assertIn(message, json.loads(result.stdout)["error"])
                else:
                    self.assertIn(message, result.stderr)
                    self.assertEqual(result.stderr.count("vantrel-emu:"), 1, result.stderr)
        # Asked for, the usage is the answer, not an error.
        for program, shows in ((EMU, "app EXECUTABLE"), (HOST_STEPS, "--device DIR")):
            with self.subTest("--help", program=os.path.basename(program)):
                result = subprocess.run([program, "--help"], capture_output=True, text=True,
                                        timeout=60)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertIn(shows, result.stdout)

    def test_odd_device_folders_read_alike_on_every_build(self):
        def themes_folder_is_a_file(device):
            shutil.rmtree(device.path("/var/mobile/Library/Vantrel"), ignore_errors=True)
            device.write_bytes("/var/mobile/Library/Vantrel", b"not a folder")

        def a_name_not_utf8(device):
            device.make_user_theme("Good", MADE)
            os.makedirs(os.fsencode(device.path("/var/mobile/Library/Vantrel")) + b"/bad\xff\xfe")

        for name, setup in [("the themes folder is a file", themes_folder_is_a_file),
                            ("a theme whose name is not UTF-8", a_name_not_utf8)]:
            with self.subTest(name):
                devices = self.odd_device(setup)
                host = run([HOST_STEPS, "--device", devices.roots["host"].root])
                for arch in ARCHS:
                    report = emulated(devices.roots[arch].root, arch, DEVICE_APP, None)
                    self.assertEqual(report["error"], host["error"], arch)
                    self.assertEqual(report["steps"], host["steps"], arch)
                    self.assertEqual(snapshot(devices.roots[arch]), snapshot(devices.roots["host"]))


@unittest.skipUnless(os.path.exists(os.path.join(GUEST_DIR, "app_classes")), "the test app is not built")
class TestAppEmulationTest(AppEmulationTestCase):
    """The emulator's own test app, made as the device build makes its classes."""

    def steps(self, executable):
        devices = Devices(self, "made and foreign themes")
        reports = {arch: emulated(devices.roots[arch].root, arch, os.path.join(GUEST_DIR, executable), None)
                   for arch in ARCHS}
        return reports, devices

    def test_both_slices_show_and_write_the_same(self):
        reports, devices = self.steps("app_classes")
        for arch in ARCHS:
            self.assertEqual(reports[arch]["error"], "", arch)
        self.assertEqual(reports["armv7"]["steps"], reports["arm64"]["steps"])
        self.assertEqual([m["selector"] for m in reports["armv7"]["methods"]],
                         [m["selector"] for m in reports["arm64"]["methods"]])
        self.assertEqual(snapshot(devices.roots["armv7"]), snapshot(devices.roots["arm64"]))
        cells = reports["arm64"]["steps"][0]["sections"][1]["cells"]
        self.assertEqual([(c["text"], c["tag"]) for c in cells], [("Alpha", 0), ("Beta", 1), ("Gamma", 2)])

    def test_a_binding_fault_is_seen(self):
        good, _ = self.steps("app_classes")
        bad, _ = self.steps("app_classes_row_selector")
        for arch in ARCHS:
            with self.subTest(arch):
                self.assertNotEqual(bad[arch]["steps"][:1], good[arch]["steps"][:1])


if __name__ == "__main__":
    unittest.main()
