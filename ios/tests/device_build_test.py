#!/usr/bin/env python3
"""Structural checks of the device build: the fat Vantrel.dylib and the app's fat executable
Vantrel, their slices, their signatures and their package, read from the files the build made
(nothing runs them), and the package's maintainer scripts, run over stand-ins of the device's
commands.

  device_build_test.py DEVICE_DIR STAGE_DIR PACKAGE [unittest options]

The app's checks run when DEVICE_DIR/Vantrel is there, and fail without it once the tree builds
the app (ios/app)."""
import hashlib
import importlib.machinery
import importlib.util
import os
import plistlib
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SIGNER = os.path.join(ROOT, "ios", "sign", "vantrel-sign")
STUBS = os.path.join(ROOT, "ios", "sdk", "stubs")
ENTITLEMENTS = os.path.join(ROOT, "ios", "sign", "Vantrel.entitlements")
APP_CACHE_SCRIPT = os.path.join(ROOT, "ios", "package", "app-cache")
APP_RESOURCES = os.path.join(ROOT, "app", "Resources")
APP_BUILT = os.path.isfile(os.path.join(ROOT, "ios", "app", "CMakeLists.txt"))
DEVICE_DIR = STAGE_DIR = PACKAGE = None

INSTALL_NAME = "/Library/MobileSubstrate/DynamicLibraries/Vantrel.dylib"
APP_BUNDLE = "/Applications/Vantrel.app"
FAT_MAGIC = 0xCAFEBABE
MH_EXECUTE, MH_DYLIB = 2, 6
MH_PIE = 0x200000
LC_LOAD_DYLIB, LC_ID_DYLIB, LC_LOAD_WEAK_DYLIB, LC_REEXPORT_DYLIB = 0xC, 0xD, 0x80000018, 0x8000001F
LC_VERSION_MIN_IPHONEOS, LC_BUILD_VERSION, LC_SEGMENT, LC_SEGMENT_64 = 0x25, 0x32, 0x1, 0x19
LC_MAIN, LC_UNIXTHREAD, LC_LOAD_DYLINKER = 0x80000028, 0x5, 0xE
ARM_THREAD_STATE = 1
# cputype, cpusubtype, minimum iOS of each slice.
SLICES = {"armv7": (12, 9, (5, 0)), "arm64": (0x100000C, 0, (7, 0))}
LIBRARIES = {
    "libobjc": "/usr/lib/libobjc.A.dylib",
    "libSystem": "/usr/lib/libSystem.B.dylib",
    "libc++": "/usr/lib/libc++.1.dylib",
    "CoreFoundation": "/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation",
    "Foundation": "/System/Library/Frameworks/Foundation.framework/Foundation",
    "UIKit": "/System/Library/Frameworks/UIKit.framework/UIKit",
    "CydiaSubstrate": "/Library/Frameworks/CydiaSubstrate.framework/CydiaSubstrate",
}
# The app loads the same libraries but MobileSubstrate's.
APP_LIBRARIES = {k: v for k, v in LIBRARIES.items() if k != "CydiaSubstrate"}
# The pixel sizes of the icons the home screen asks for: iOS 6 and earlier (57, @2x 114), iOS 7
# and later (60 @2x).
ICON_SIZES = {57, 114, 120}
CONTROL_FIELDS = ["Package", "Name", "Version", "Architecture", "Depends", "Section", "Maintainer",
                  "Description", "Author"]


def fat_slices(data):
    """{arch: bytes} of a fat file."""
    magic, count = struct.unpack_from(">2I", data, 0)
    if magic != FAT_MAGIC:
        return {}
    out = {}
    for i in range(count):
        cputype, subtype, offset, size, _ = struct.unpack_from(">5I", data, 8 + 20 * i)
        arch = next((a for a, (c, s, _) in SLICES.items() if (c, s) == (cputype, subtype & 0xFFFFFF)),
                    f"{cputype:#x}/{subtype:#x}")
        out[arch] = data[offset:offset + size]
    return out


def header_flags(image):
    return struct.unpack_from("<I", image, 24)[0]


def load_commands(image):
    """[(cmd, bytes of the command)] and the header's file type."""
    is64 = struct.unpack_from("<I", image, 0)[0] == 0xFEEDFACF
    filetype, ncmds = struct.unpack_from("<2I", image, 12)
    offset, out = 32 if is64 else 28, []
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<2I", image, offset)
        out.append((cmd, image[offset:offset + size]))
        offset += size
    return filetype, out


def section(image, name):
    """(file offset, size) of the section of that name."""
    for cmd, body in load_commands(image)[1]:
        if cmd == LC_SEGMENT_64:
            first, size, nsects = 72, 80, struct.unpack_from("<I", body, 64)[0]
        elif cmd == LC_SEGMENT:
            first, size, nsects = 56, 68, struct.unpack_from("<I", body, 48)[0]
        else:
            continue
        for i in range(nsects):
            header = body[first + i * size:first + (i + 1) * size]
            if header[:16].rstrip(b"\0") == name:
                if cmd == LC_SEGMENT_64:
                    return struct.unpack_from("<I", header, 48)[0], struct.unpack_from("<Q", header, 40)[0]
                return struct.unpack_from("<I", header, 40)[0], struct.unpack_from("<I", header, 36)[0]
    raise LookupError(name)


def segment_vmaddr(image, name):
    for cmd, body in load_commands(image)[1]:
        if cmd in (LC_SEGMENT, LC_SEGMENT_64) and body[8:24].rstrip(b"\0") == name:
            return struct.unpack_from("<Q" if cmd == LC_SEGMENT_64 else "<I", body, 24)[0]
    raise LookupError(name)


def dylib_name(command):
    return command[struct.unpack_from("<I", command, 8)[0]:].split(b"\0")[0].decode()


def minimum_version(commands):
    for cmd, body in commands:
        if cmd == LC_VERSION_MIN_IPHONEOS:
            version = struct.unpack_from("<I", body, 8)[0]
        elif cmd == LC_BUILD_VERSION:
            version = struct.unpack_from("<I", body, 12)[0]
        else:
            continue
        return version >> 16, (version >> 8) & 0xFF
    return None


def tbd_symbols(library, arch):
    with open(os.path.join(STUBS, f"{library}.tbd")) as f:
        text = f.read()
    symbols = set()
    for targets, names in re.findall(r"-\s*targets:\s*\[([^\]]*)\]\s*symbols:\s*\[([^\]]*)\]", text):
        if f"{arch}-ios" in [t.strip() for t in targets.split(",")]:
            symbols |= {n.strip() for n in names.split(",") if n.strip()}
    return symbols


def app_path():
    """The app's fat executable: skips the test when the tree builds none, fails when it should
    be there and is not."""
    path = os.path.join(DEVICE_DIR, "Vantrel")
    if not os.path.isfile(path):
        if APP_BUILT:
            raise AssertionError(f"no {path}: the tree builds the app (ios/app) but it is not there")
        raise unittest.SkipTest("the tree builds no app for the device yet (ios/app)")
    return path


def products():
    """{name: path} of the fat files the device build made."""
    out = {"Vantrel.dylib": os.path.join(DEVICE_DIR, "Vantrel.dylib")}
    if os.path.isfile(os.path.join(DEVICE_DIR, "Vantrel")):
        out["Vantrel"] = os.path.join(DEVICE_DIR, "Vantrel")
    return out


def read_slices(path):
    with open(path, "rb") as f:
        return fat_slices(f.read())


def signer():
    """The signer as a module, to read signatures."""
    loader = importlib.machinery.SourceFileLoader("vantrel_sign", SIGNER)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def add_pc_pc_offsets(image):
    """File offsets of `add pc, pc` (0x44ff) in an armv7 slice's __text."""
    offset, size = section(image, b"__text")
    text = image[offset:offset + size]
    return [hex(offset + i) for i in range(0, size - 1, 2) if text[i:i + 2] == b"\xff\x44"]


def tool(*args):
    return subprocess.run(list(args), check=True, capture_output=True, text=True).stdout


def imports(path, arch):
    """{symbol: library} of a slice's undefined symbols, from the two-level namespace."""
    out = {}
    for line in tool("llvm-nm-14", "-um", f"--arch={arch}", path).splitlines():
        m = re.match(r"\s*\(undefined\) (?:weak )?external (\S+)(?: \(from (\S+)\))?", line)
        if m:
            out[m.group(1)] = m.group(2)
    return out


class DylibStructure(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = os.path.join(DEVICE_DIR, "Vantrel.dylib")
        cls.slices = read_slices(cls.path)

    def test_fat_file_holds_exactly_the_two_dylib_slices(self):
        self.assertEqual(sorted(self.slices), ["arm64", "armv7"])
        for arch, image in self.slices.items():
            with self.subTest(arch=arch):
                self.assertEqual(load_commands(image)[0], MH_DYLIB)

    def test_install_name_and_minimum_versions(self):
        for arch, image in self.slices.items():
            with self.subTest(arch=arch):
                _, commands = load_commands(image)
                ids = [dylib_name(body) for cmd, body in commands if cmd == LC_ID_DYLIB]
                self.assertEqual(ids, [INSTALL_NAME])
                self.assertEqual(minimum_version(commands), SLICES[arch][2])

    def test_exactly_the_expected_libraries_are_loaded(self):
        for arch, image in self.slices.items():
            with self.subTest(arch=arch):
                self.assertEqual(loaded_libraries(image),
                                 sorted((LC_LOAD_DYLIB, name) for name in LIBRARIES.values()))

    def test_every_import_is_in_its_librarys_stub_and_every_stub_symbol_is_imported(self):
        used = set()  # (arch, library, symbol) imported by the dylib or the app
        for path in products().values():
            for arch in SLICES:
                used |= {(arch, library, symbol) for symbol, library in imports(path, arch).items()}
        for arch in SLICES:
            for symbol, library in imports(self.path, arch).items():
                with self.subTest(arch=arch, symbol=symbol):
                    self.assertIn(library, LIBRARIES, "bound to no library of the SDK")
                    self.assertIn(symbol, tbd_symbols(library, arch))
        for library in LIBRARIES:
            for arch in SLICES:
                with self.subTest(library=library, arch=arch):
                    listed = {(arch, library, s) for s in tbd_symbols(library, arch)}
                    self.assertEqual(listed - used, set(), "listed but imported by neither")

    def test_nothing_is_exported(self):
        for arch in SLICES:
            with self.subTest(arch=arch):
                self.assertEqual(tool("llvm-nm-14", "-gU", f"--arch={arch}", self.path).strip(), "")

    def test_the_armv7_slice_binds_its_non_lazy_pointers(self):
        # The older armv7 linker left an object's non-lazy pointers zero with no bind: the stack
        # guard and the exception personality would read 0 on a device.
        binds = tool("llvm-objdump-14", "--macho", "--bind", "--arch=armv7", self.path)
        for symbol in ("___stack_chk_guard", "___gxx_personality_sj0"):
            with self.subTest(symbol=symbol):
                self.assertRegex(binds, rf"pointer\s+0\s+\S+\s+{re.escape(symbol)}\n")

    def test_the_armv7_slice_has_no_thumb_add_pc_pc(self):
        # The older armv7 linker writes the Thumb-to-ARM shim of a tail call into an import with
        # `add pc, pc` (0x44ff) where `add r12, pc` belongs: the shim jumps to twice its own
        # address. The compiler emits no such instruction, so any in __text is such a shim.
        self.assertEqual(add_pc_pc_offsets(self.slices["armv7"]), [],
                         "add pc, pc at these file offsets of the armv7 slice")


def loaded_libraries(image):
    return sorted((cmd, dylib_name(body)) for cmd, body in load_commands(image)[1]
                  if cmd in (LC_LOAD_DYLIB, LC_LOAD_WEAK_DYLIB, LC_REEXPORT_DYLIB))


class AppStructure(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = app_path()
        cls.slices = read_slices(cls.path)

    def test_fat_file_holds_exactly_the_two_position_independent_executables(self):
        self.assertEqual(sorted(self.slices), ["arm64", "armv7"])
        for arch, image in self.slices.items():
            with self.subTest(arch=arch):
                self.assertEqual(load_commands(image)[0], MH_EXECUTE)
                self.assertTrue(header_flags(image) & MH_PIE, "not position independent")

    def symbol_offset(self, arch, image, name):
        """(offset from __TEXT, whether Thumb) of a function in the slice's __text."""
        for line in tool("llvm-nm-14", "-m", f"--arch={arch}", self.path).splitlines():
            if line.endswith(f" {name}") and "(__TEXT,__text)" in line:
                return int(line.split()[0], 16) - segment_vmaddr(image, b"__TEXT"), "[Thumb]" in line
        self.fail(f"no function {name} in the {arch} slice")

    def test_the_entry_point_is_main_through_dyld_or_start_on_armv7(self):
        # dyld calls main through LC_MAIN from iOS 6 on; before, the kernel starts the thread of
        # an LC_UNIXTHREAD at `start`, which calls main. The armv7 slice serves iOS 5.
        for arch, image in self.slices.items():
            with self.subTest(arch=arch):
                commands = load_commands(image)[1]
                dyld = [body for cmd, body in commands if cmd == LC_LOAD_DYLINKER]
                self.assertEqual([dylib_name(body) for body in dyld], ["/usr/lib/dyld"])
                entries = [(cmd, body) for cmd, body in commands if cmd in (LC_MAIN, LC_UNIXTHREAD)]
                self.assertEqual(len(entries), 1, "one entry point")
                cmd, body = entries[0]
                minimum = minimum_version(commands)
                if cmd == LC_MAIN:
                    self.assertGreaterEqual(minimum, (6, 0), "LC_MAIN before iOS 6")
                    entry = struct.unpack_from("<Q", body, 8)[0]
                    main, thumb = self.symbol_offset(arch, image, "_main")
                    # A Thumb function is entered at its address plus one.
                    self.assertEqual(entry, main + thumb)
                else:
                    self.assertEqual(arch, "armv7")
                    flavor, count = struct.unpack_from("<2I", body, 8)
                    self.assertEqual((flavor, count), (ARM_THREAD_STATE, 17))
                    pc = struct.unpack_from("<17I", body, 16)[15]
                    start, thumb = self.symbol_offset(arch, image, "start")
                    self.assertEqual(pc, segment_vmaddr(image, b"__TEXT") + start + thumb)
                    self.symbol_offset(arch, image, "_main")

    def test_minimum_versions_match_the_bundle(self):
        minimums = {arch: minimum_version(load_commands(image)[1])
                    for arch, image in self.slices.items()}
        self.assertEqual(minimums, {arch: minimum for arch, (_, _, minimum) in SLICES.items()})
        with open(os.path.join(APP_RESOURCES, "Info.plist"), "rb") as f:
            info = plistlib.load(f)
        lowest = min(minimums.values())
        self.assertEqual(info["MinimumOSVersion"], f"{lowest[0]}.{lowest[1]}")

    def test_exactly_the_expected_libraries_are_loaded(self):
        for arch, image in self.slices.items():
            with self.subTest(arch=arch):
                self.assertEqual(loaded_libraries(image),
                                 sorted((LC_LOAD_DYLIB, name) for name in APP_LIBRARIES.values()))

    def test_the_app_classes_methods_are_encoded_with_the_slices_widths(self):
        # The type encodings the app's runtime-made classes register (class_addMethod): NSInteger
        # is int on armv7 and long long on arm64, BOOL signed char and bool.
        wanted = {"armv7": ("i", "c"), "arm64": ("q", "B")}
        methods = ["{i}@:@", "{i}@:@{i}", "@@:@{i}", "@@:@@", "{b}@:@@", "v@:@{i}@", "v@:@{i}",
                   "v@:@@", "v@:@", "v@:", "@@:"]
        for arch, image in self.slices.items():
            integer, boolean = wanted[arch]
            other_integer, other_boolean = wanted["arm64" if arch == "armv7" else "armv7"]
            found = set(re.findall(rb"(?<=\0)[vciqB@]@:[ciqB@]*(?=\0)", image))
            for method in methods:
                with self.subTest(arch=arch, method=method):
                    self.assertIn(method.format(i=integer, b=boolean).encode(), found)
                    if "{" in method:
                        self.assertNotIn(method.format(i=other_integer, b=other_boolean).encode(),
                                         found)

    def test_every_import_is_in_its_librarys_stub(self):
        for arch in SLICES:
            found = imports(self.path, arch)
            self.assertTrue(found)
            for symbol, library in found.items():
                with self.subTest(arch=arch, symbol=symbol):
                    self.assertIn(library, APP_LIBRARIES, "bound to no library the app loads")
                    self.assertIn(symbol, tbd_symbols(library, arch))

    def test_the_armv7_slice_has_no_thumb_add_pc_pc(self):
        # As for the dylib: the older linker's shim of a tail call into an import.
        self.assertEqual(add_pc_pc_offsets(self.slices["armv7"]), [],
                         "add pc, pc at these file offsets of the armv7 slice")


def asn1_lines(value):
    """What `openssl asn1parse` prints of a property-list value in the DER entitlements."""
    if isinstance(value, bool):
        return [f"BOOLEAN :{255 if value else 0}"]
    if isinstance(value, int):
        return [f"INTEGER :{value:02X}"]
    if isinstance(value, str):
        return [f"UTF8STRING :{value}"]
    if isinstance(value, list):
        return ["SEQUENCE"] + [line for v in value for line in asn1_lines(v)]
    return ["cont [ 16 ]"] + [line for key in sorted(value, key=str.encode)
                              for line in ["SEQUENCE"] + asn1_lines(key) + asn1_lines(value[key])]


class Signature(unittest.TestCase):
    def run_signer(self, *args):
        return subprocess.run([sys.executable, SIGNER, *args], capture_output=True, text=True)

    def signed_products(self):
        """(name, path, verify options) of each product there is."""
        out = [("Vantrel.dylib", products()["Vantrel.dylib"], [])]
        if "Vantrel" in products() or APP_BUILT:
            out.append(("Vantrel", app_path(), ["--entitlements", ENTITLEMENTS]))
        return out

    def test_the_fat_files_are_signed(self):
        for name, path, options in self.signed_products():
            with self.subTest(name):
                result = self.run_signer("verify", path, *options)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_app_carries_its_entitlements_and_the_dylib_none(self):
        result = self.run_signer("entitlements", products()["Vantrel.dylib"])
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
        result = self.run_signer("entitlements", app_path())
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(ENTITLEMENTS, "rb") as f:
            self.assertEqual(plistlib.loads(result.stdout.encode()), plistlib.load(f))
        # The dylib, given the app's entitlements to check, fails: it has none.
        result = self.run_signer("verify", products()["Vantrel.dylib"], "--entitlements", ENTITLEMENTS)
        self.assertNotEqual(result.returncode, 0)

    def test_each_slice_is_signed_under_the_bundle_identifier(self):
        sign = signer()
        with open(os.path.join(APP_RESOURCES, "Info.plist"), "rb") as f:
            identifier = plistlib.load(f)["CFBundleIdentifier"]
        for arch, image in read_slices(app_path()).items():
            cd = sign.embedded_blobs(image)[0][sign.CSSLOT_CODEDIRECTORY]
            ident_offset = struct.unpack_from(">I", cd, 20)[0]
            with self.subTest(arch=arch):
                self.assertEqual(cd[ident_offset:].split(b"\0")[0].decode(), identifier)

    def test_the_der_entitlements_read_back_with_another_parser(self):
        # OpenSSL's DER reader, not the signer's encoder: [APPLICATION 16] { version 1,
        # [CONTEXT 16] { (key, value) in the order of the keys' bytes } }. The app's own, and
        # every kind of value in a dylib slice signed here.
        if not shutil.which("openssl"):
            self.skipTest("no openssl here")
        sign = signer()
        mixed = {"d-dict": {"k": "v"}, "b-list": ["x", "y"], "aa": True, "a-number": 42,
                 "c-flag": False}
        cases = []  # (name, entitlements, signed slice)
        if "Vantrel" in products() or APP_BUILT:
            with open(ENTITLEMENTS, "rb") as f:
                app = plistlib.load(f)
            for arch, image in read_slices(app_path()).items():
                cases.append((f"app {arch}", app, image))
        with tempfile.TemporaryDirectory() as work:
            thin, plist = os.path.join(work, "Vantrel.dylib"), os.path.join(work, "mixed.plist")
            tool("llvm-lipo-14", products()["Vantrel.dylib"], "-thin", "arm64", "-output", thin)
            with open(plist, "wb") as f:
                plistlib.dump(mixed, f)
            subprocess.run([sys.executable, SIGNER, "sign", thin, "--entitlements", plist], check=True)
            result = self.run_signer("verify", thin, "--entitlements", plist)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(thin, "rb") as f:
                cases.append(("every kind of value", mixed, f.read()))
        for name, entitlements, image in cases:
            blob = sign.embedded_blobs(image)[0][sign.CSSLOT_DER_ENTITLEMENTS]
            result = subprocess.run(["openssl", "asn1parse", "-inform", "DER"], input=blob[8:],
                                    capture_output=True, check=True)
            parsed = [re.sub(r"\s+", " ", re.search(r"(?:cons|prim):(.*)", line).group(1)).strip()
                      for line in result.stdout.decode().splitlines()]
            with self.subTest(name):
                self.assertEqual(parsed, ["appl [ 16 ]", "INTEGER :01"] + asn1_lines(entitlements))

    def test_one_flipped_byte_in_any_slice_breaks_the_signature(self):
        for name, path, options in self.signed_products():
            with open(path, "rb") as f:
                data = f.read()
            count = struct.unpack_from(">I", data, 4)[0]
            with tempfile.TemporaryDirectory() as work:
                for i in range(count):
                    offset = struct.unpack_from(">5I", data, 8 + 20 * i)[2]
                    text_offset, text_size = section(data[offset:], b"__text")
                    flipped = bytearray(data)
                    flipped[offset + text_offset + text_size // 2] ^= 0x01
                    copy = os.path.join(work, f"flipped{i}")
                    with open(copy, "wb") as f:
                        f.write(flipped)
                    with self.subTest(name, slice=i):
                        result = self.run_signer("verify", copy, *options)
                        self.assertNotEqual(result.returncode, 0)
                        self.assertIn("does not match", result.stderr)

    def test_entitlements_changed_after_signing_break_the_signature(self):
        # One entitlement renamed alike in the XML and the DER forms: they still agree, but no
        # longer match the code directories' hashes of them.
        with open(app_path(), "rb") as f:
            data = f.read()
        self.assertEqual(data.count(b"platform-application"), 4, "twice in each slice")
        with tempfile.TemporaryDirectory() as work:
            copy = os.path.join(work, "Vantrel")
            with open(copy, "wb") as f:
                f.write(data.replace(b"platform-application", b"platform-applicatioN"))
            result = self.run_signer("verify", copy)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("special slot -5 does not match", result.stderr)

    def test_signing_a_signed_slice_again_gives_the_same_bytes(self):
        # A signature already there is replaced in place, not stacked after the old one.
        for name, path, options in self.signed_products():
            for arch in SLICES:
                with tempfile.TemporaryDirectory() as work, self.subTest(name, arch=arch):
                    signed = os.path.join(work, "signed")
                    tool("llvm-lipo-14", path, "-thin", arch, "-output", signed)
                    copy = os.path.join(work, "again")
                    shutil.copyfile(signed, copy)
                    subprocess.run([sys.executable, SIGNER, "sign", copy, *options], check=True)
                    with open(signed, "rb") as a, open(copy, "rb") as b:
                        self.assertEqual(a.read(), b.read())


def fat_with_count(fat, count):
    return fat[:4] + struct.pack(">I", count) + fat[8:]


def with_load_command_size(thin, size):
    image = bytearray(thin)
    struct.pack_into("<I", image, 36, size)  # the first command's cmdsize (64-bit header)
    return bytes(image)


def plist_nested(depth):
    return (b'<?xml version="1.0"?><plist version="1.0"><dict><key>a</key>' + b"<array>" * depth +
            b"</array>" * depth + b"</dict></plist>")


def xml_plist(body):
    return b'<?xml version="1.0"?><plist version="1.0">' + body + b"</plist>"


class SignerInputs(unittest.TestCase):
    """The signer given what it cannot sign or read: one line naming the fault, a non-zero exit,
    no traceback, no wait, and the file to sign left as it was."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        thin = os.path.join(cls.work.name, "thin")
        tool("llvm-lipo-14", products()["Vantrel.dylib"], "-thin", "arm64", "-output", thin)
        with open(thin, "rb") as f:
            cls.thin = f.read()
        with open(products()["Vantrel.dylib"], "rb") as f:
            cls.fat = f.read()
        unsigned = os.path.join(DEVICE_DIR, "arm64", "Vantrel.dylib")
        with open(unsigned, "rb") as f:
            cls.unsigned = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def run_case(self, folder, args):
        result = subprocess.run([sys.executable, SIGNER, *args], capture_output=True, text=True,
                                timeout=60, cwd=folder)
        self.assertNotIn("Traceback", result.stderr)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertTrue(result.stderr.startswith("vantrel-sign: "), result.stderr)
        return result

    def test_files_that_are_not_signed_mach_o_images(self):
        # name, the file's bytes (None: none there; "fifo"; a path), the error
        cases = [
            ("missing", None, "No such file"),
            ("empty", b"", "not a Mach-O file"),
            ("text", b"hello\n", "not a Mach-O file"),
            ("a header cut short", self.thin[:20], "ends inside its Mach-O header"),
            ("load commands cut short", self.thin[:200], "load commands run past the end"),
            ("cut inside a segment", self.thin[:len(self.thin) // 2], "runs past the end of the file"),
            ("a load command of size 0", with_load_command_size(self.thin, 0), "bad size (0)"),
            ("a load command past the rest", with_load_command_size(self.thin, 1 << 20), "bad size"),
            ("not signed", self.unsigned, "not signed"),
            ("a fat file of no slices", fat_with_count(self.fat, 0), "no slices"),
            ("a bogus slice count", fat_with_count(self.fat, 0xFFFFFFFF), "names 4294967295 slices"),
            ("slices beyond the file", fat_with_count(self.fat, 100), "lies outside the file"),
            ("a fat header cut short", self.fat[:8], "more than the file has room for"),
            ("a fat file cut short", self.fat[:len(self.fat) - 100], "lies outside the file"),
            ("a FIFO", "fifo", "not a regular file"),
            ("/dev/zero", "/dev/zero", "not a regular file"),
            ("a folder", ".", "Is a directory"),
        ]
        for mode in ("verify", "entitlements"):
            for name, data, error in cases:
                with tempfile.TemporaryDirectory() as work, self.subTest(name, mode=mode):
                    path = self.make_input(work, data)
                    result = self.run_case(work, [mode, path])
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(error, result.stderr)
                    self.assertEqual(result.stdout, "")

    def make_input(self, work, data):
        if isinstance(data, str):
            if data == "fifo":
                os.mkfifo(os.path.join(work, "fifo"))
            return data
        if data is not None:
            with open(os.path.join(work, "input"), "wb") as f:
                f.write(data)
        return "input"

    def test_signing_what_cannot_be_signed_leaves_the_file(self):
        # name, the file's bytes, the entitlements' bytes (None: no option; a path), the error
        entitlements = [
            ("missing entitlements", self.unsigned, "missing.plist", "No such file"),
            ("empty entitlements", self.unsigned, b"", "not a property list"),
            ("entitlements cut short", self.unsigned, b"<plist><dict><key>a</key>",
             "not a property list"),
            ("a binary plist cut short", self.unsigned,
             plistlib.dumps({"a": True}, fmt=plistlib.FMT_BINARY)[:-5], "not a property list"),
            ("a malformed date", self.unsigned, xml_plist(b"<dict><key>a</key><date>x</date></dict>"),
             "not a property list"),
            ("an array", self.unsigned, xml_plist(b"<array><string>x</string></array>"),
             "not a dictionary"),
            ("a real number", self.unsigned, xml_plist(b"<dict><key>a</key><real>1.5</real></dict>"),
             "type float has no DER form"),
            ("an integer of 70 bits", self.unsigned,
             xml_plist(b"<dict><key>a</key><integer>1180591620717411303424</integer></dict>"),
             "does not fit in 64 bits"),
            ("nested 5000 deep", self.unsigned, plist_nested(5000), "nested too deeply"),
            ("huge entitlements", self.unsigned, b" " * (2 << 20), "too large"),
            ("entitlements from /dev/zero", self.unsigned, "/dev/zero", "not a regular file"),
            ("entitlements from a FIFO", self.unsigned, "fifo", "not a regular file"),
        ]
        images = [
            ("a fat file", self.fat, None, "a fat file: sign each thin slice"),
            ("empty", b"", None, "not a Mach-O file"),
            ("cut inside a segment", self.unsigned[:len(self.unsigned) // 2], None,
             "runs past the end of the file"),
            ("a load command of size 0", with_load_command_size(self.unsigned, 0), None,
             "bad size (0)"),
        ]
        for name, image, plist, error in entitlements + images:
            with tempfile.TemporaryDirectory() as work, self.subTest(name):
                path = self.make_input(work, image)
                options = []
                if isinstance(plist, bytes):
                    with open(os.path.join(work, "entitlements.plist"), "wb") as f:
                        f.write(plist)
                    options = ["--entitlements", "entitlements.plist"]
                elif plist:
                    if plist == "fifo":
                        os.mkfifo(os.path.join(work, "fifo"))
                    options = ["--entitlements", plist]
                before = sorted(os.listdir(work))
                result = self.run_case(work, ["sign", path, *options])
                self.assertEqual(result.returncode, 1)
                self.assertIn(error, result.stderr)
                with open(os.path.join(work, path), "rb") as f:
                    self.assertEqual(f.read(), image)
                self.assertEqual(sorted(os.listdir(work)), before, "no file left behind")

    def test_an_empty_identifier_is_refused(self):
        with tempfile.TemporaryDirectory() as work:
            path = self.make_input(work, self.unsigned)
            result = subprocess.run([sys.executable, SIGNER, "sign", path, "--identifier", ""],
                                    capture_output=True, text=True, cwd=work)
            self.assertEqual(result.returncode, 2)
            self.assertIn("--identifier", result.stderr)

    def test_signing_in_place_keeps_the_mode_and_the_link(self):
        with tempfile.TemporaryDirectory() as work:
            path = self.make_input(work, self.unsigned)
            os.chmod(os.path.join(work, path), 0o751)
            os.symlink(path, os.path.join(work, "link"))
            subprocess.run([sys.executable, SIGNER, "sign", "link"], check=True, cwd=work)
            self.assertTrue(os.path.islink(os.path.join(work, "link")))
            self.assertEqual(stat.S_IMODE(os.stat(os.path.join(work, path)).st_mode), 0o751)
            self.assertEqual(sorted(os.listdir(work)), ["input", "link"])
            result = subprocess.run([sys.executable, SIGNER, "verify", "link"], capture_output=True,
                                    text=True, cwd=work)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, "link: arm64: valid ad-hoc signature (SHA-1 and SHA-256) "
                             "as org.vantrel.vantrel, no entitlements\n")


class AppBundle(unittest.TestCase):
    """The bundle's resources, one set for the simulator and the device."""

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(APP_RESOURCES, "Info.plist"), "rb") as f:
            cls.info = plistlib.load(f)

    def test_the_property_list_suits_the_device(self):
        info = self.info
        self.assertEqual(info["CFBundleExecutable"], "Vantrel")
        self.assertEqual(info["CFBundleIdentifier"], "org.vantrel.vantrel")
        self.assertEqual(info["CFBundlePackageType"], "APPL")
        self.assertEqual(info["CFBundleSupportedPlatforms"], ["iPhoneOS"])
        self.assertIn(1, info["UIDeviceFamily"])
        self.assertRegex(info["MinimumOSVersion"], r"^\d+\.\d+$")
        # iOS 10 and later end an app that opens the photo library without saying why.
        self.assertTrue(info["NSPhotoLibraryUsageDescription"].strip())

    def test_every_icon_named_is_a_square_png_of_a_size_the_home_screen_asks_for(self):
        primary = self.info["CFBundleIcons"]["CFBundlePrimaryIcon"]["CFBundleIconFiles"]
        self.assertEqual(primary, self.info["CFBundleIconFiles"])
        sizes = set()
        for name in primary:
            with self.subTest(name):
                with open(os.path.join(APP_RESOURCES, name), "rb") as f:
                    head = f.read(24)
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                width, height = struct.unpack(">2I", head[16:24])
                self.assertEqual(width, height)
                sizes.add(width)
        self.assertEqual(sizes, ICON_SIZES)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.has_app = os.path.isfile(os.path.join(DEVICE_DIR, "Vantrel"))
        cls.listing = {}  # path: (mode, type)
        for line in tool("dpkg-deb", "-c", PACKAGE).splitlines():
            fields = line.split(None, 5)
            path = fields[5].removeprefix("./").rstrip("/")
            if path:
                cls.listing[path] = fields[0]

    def test_control_fields(self):
        fields = {}
        for name in CONTROL_FIELDS:
            fields[name] = tool("dpkg-deb", "-f", PACKAGE, name).strip()
        for name in CONTROL_FIELDS:
            with self.subTest(field=name):
                self.assertNotEqual(fields[name], "")
        self.assertEqual(fields["Package"], "org.vantrel.vantrel")
        self.assertEqual(fields["Architecture"], "iphoneos-arm")
        self.assertEqual(os.path.basename(PACKAGE),
                         f"org.vantrel.vantrel_{fields['Version']}_iphoneos-arm.deb")
        depends = [d.strip() for d in fields["Depends"].split(",")]
        self.assertIn("mobilesubstrate", depends)
        self.assertIn("firmware (>= 5.0)", depends)

    def test_files_are_those_the_simulator_installs(self):
        staged = set()
        folders = ["Library"] + (["Applications/Vantrel.app"] if self.has_app else [])
        for top in folders:
            for folder, dirs, files in os.walk(os.path.join(STAGE_DIR, top)):
                for name in dirs + files:
                    staged.add(os.path.relpath(os.path.join(folder, name), STAGE_DIR))
            staged.add(top)
        if self.has_app:
            staged.add("Applications")
        self.assertEqual(set(self.listing), staged)

    def test_the_packaged_binaries_are_the_signed_fat_files(self):
        wanted = {INSTALL_NAME: products()["Vantrel.dylib"]}
        if self.has_app:
            wanted[APP_BUNDLE + "/Vantrel"] = app_path()
            with open(os.path.join(APP_RESOURCES, "Info.plist"), "rb") as f:
                wanted[APP_BUNDLE + "/Info.plist"] = f.read()
        with tempfile.TemporaryDirectory() as work:
            subprocess.run(["dpkg-deb", "-x", PACKAGE, work], check=True)
            for path, source in wanted.items():
                with self.subTest(path):
                    self.assertEqual(self.listing[path.lstrip("/")][:10], "-rwxr-xr-x"
                                     if not path.endswith(".plist") else "-rw-r--r--")
                    with open(os.path.join(work, path.lstrip("/")), "rb") as f:
                        packaged = f.read()
                    if isinstance(source, str):
                        with open(source, "rb") as f:
                            source = f.read()
                    self.assertEqual(packaged, source)

    def test_maintainer_scripts_are_the_app_cache_script_with_the_app_and_none_without(self):
        with tempfile.TemporaryDirectory() as work:
            subprocess.run(["dpkg-deb", "-e", PACKAGE, work], check=True)
            scripts = sorted(set(os.listdir(work)) - {"control", "md5sums"})
            if not self.has_app:
                self.assertEqual(scripts, [])
                return
            self.assertEqual(scripts, ["postinst", "postrm"])
            with open(APP_CACHE_SCRIPT, "rb") as f:
                source = f.read()
            for name in scripts:
                with self.subTest(name):
                    self.assertTrue(os.stat(os.path.join(work, name)).st_mode & 0o111)
                    with open(os.path.join(work, name), "rb") as f:
                        self.assertEqual(f.read(), source)


    def test_md5sums_name_every_file_with_its_hash(self):
        # What `dpkg --verify` reads; a phone's older dpkg makes none of its own.
        with tempfile.TemporaryDirectory() as work:
            subprocess.run(["dpkg-deb", "-R", PACKAGE, work], check=True)
            with open(os.path.join(work, "DEBIAN", "md5sums")) as f:
                listed = dict(reversed(line.rstrip("\n").split("  ", 1)) for line in f)
            files = [path for path, mode in self.listing.items() if mode.startswith("-")]
            self.assertEqual(sorted(listed), sorted(files))
            for path in files:
                with open(os.path.join(work, path), "rb") as f, self.subTest(path):
                    self.assertEqual(listed[path], hashlib.md5(f.read()).hexdigest())

    def test_dpkg_installs_verifies_and_removes_it(self):
        # The host's dpkg, into a folder of its own (--root): the scripts run with DPKG_ROOT set,
        # as they would for an image, so they leave the machine alone.
        if not shutil.which("dpkg") or os.geteuid() != 0:
            self.skipTest("needs dpkg, as root (it installs files owned by root)")
        with tempfile.TemporaryDirectory() as root:
            admin = os.path.join(root, "var", "lib", "dpkg")
            for folder in ("info", "updates", "triggers"):
                os.makedirs(os.path.join(admin, folder))
            for name in ("status", "available"):
                open(os.path.join(admin, name), "w").close()
            dpkg = ["dpkg", f"--root={root}", f"--log={root}/dpkg.log", "--force-architecture",
                    "--force-depends", "--force-script-chrootless"]
            def run(*args):
                return subprocess.run(dpkg + list(args), capture_output=True, text=True, timeout=60)
            # Installed, then installed again over itself (the upgrade's script calls).
            for _ in range(2):
                result = run("-i", PACKAGE)
                self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("Status: install ok installed", run("-s", "org.vantrel.vantrel").stdout)
            for path, kind in self.listing.items():
                with self.subTest(path):
                    self.assertTrue(os.path.lexists(os.path.join(root, path)))
            result = run("--verify", "org.vantrel.vantrel")
            self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
            # A changed file is seen.
            with open(os.path.join(root, INSTALL_NAME.lstrip("/")), "ab") as f:
                f.write(b"\0")
            self.assertIn(INSTALL_NAME, run("--verify", "org.vantrel.vantrel").stdout)
            result = run("--purge", "org.vantrel.vantrel")
            self.assertEqual(result.returncode, 0, result.stderr)
            left = [os.path.relpath(os.path.join(folder, name), root)
                    for folder, _, files in os.walk(root) for name in files]
            self.assertEqual([p for p in left if not p.startswith("var/lib/dpkg/") and p != "dpkg.log"],
                             [])


class PackageScriptInputs(unittest.TestCase):
    def test_a_wrong_call_says_what_is_missing_and_makes_nothing(self):
        script = os.path.join(ROOT, "scripts", "device-package")
        with tempfile.TemporaryDirectory() as work:
            missing = os.path.join(work, "missing")
            out = os.path.join(work, "out")
            # name, arguments, exit status, the message
            cases = [
                ("no arguments", [], 2, "usage: scripts/device-package"),
                ("one too many", [DEVICE_DIR, STAGE_DIR, out, "x"], 2, "usage:"),
                ("no device build", [missing, STAGE_DIR, out], 1, f"no {missing}/Vantrel"),
                ("no stage", [DEVICE_DIR, missing, out], 1, f"no {missing}/Library"),
            ]
            for name, args, status, message in cases:
                with self.subTest(name):
                    result = subprocess.run([script, *args], capture_output=True, text=True)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertIn(message, result.stderr)
                    self.assertEqual(result.stdout, "")
                    self.assertFalse(os.path.exists(out))


# Stand-ins of the device's commands for the app-cache script: `id` answers as SHIM_UID (and
# knows the mobile user when SHIM_MOBILE is set), `su mobile -c CMD` runs CMD marked as mobile,
# and `uicache` logs who ran it with what, then behaves as SHIM_TOOL says: "new" takes a bundle
# path from anyone, "root" only from root, "old" takes no arguments, "broken" always fails.
SHIMS = {
    "id": """#!/bin/sh
case "$1" in
  -u) echo "$SHIM_UID" ;;
  mobile) [ -n "$SHIM_MOBILE" ] ;;
  *) exit 1 ;;
esac
""",
    "su": """#!/bin/sh
[ "$1" = mobile ] && [ "$2" = -c ] || exit 1
SHIM_AS=mobile exec /bin/sh -c "$3"
""",
    "uicache": """#!/bin/sh
as=${SHIM_AS:-$(id -u)}
echo "$as $*" >> "$SHIM_LOG"
case "$SHIM_TOOL" in
  new) [ $# -eq 2 ] ;;
  root) [ $# -eq 2 ] && [ "$as" = 0 ] ;;
  old) [ $# -eq 0 ] ;;
  *) exit 1 ;;
esac
""",
}


class AppCacheScript(unittest.TestCase):
    def run_script(self, action, uid="0", mobile=True, uicache="new", root=None):
        """(exit status, [uicache calls as "who args"], stderr)"""
        with tempfile.TemporaryDirectory() as work:
            shims = os.path.join(work, "bin")
            os.mkdir(shims)
            for name, text in SHIMS.items():
                if name == "uicache" and uicache is None:
                    continue
                with open(os.path.join(shims, name), "w") as f:
                    f.write(text)
                os.chmod(os.path.join(shims, name), 0o755)
            log = os.path.join(work, "log")
            env = {"PATH": f"{shims}:/usr/bin:/bin", "SHIM_LOG": log, "SHIM_UID": uid,
                   "SHIM_MOBILE": "1" if mobile else "", "SHIM_TOOL": uicache or ""}
            if root is not None:
                env["DPKG_ROOT"] = root
            result = subprocess.run(["/bin/sh", APP_CACHE_SCRIPT] + ([action] if action else []),
                                    env=env, capture_output=True, text=True, timeout=30)
            calls = []
            if os.path.exists(log):
                with open(log) as f:
                    calls = f.read().splitlines()
        return result.returncode, calls, result.stderr

    def test_tells_the_cache_and_never_fails(self):
        register, unregister = f"-p {APP_BUNDLE}", f"-u {APP_BUNDLE}"
        cases = [
            # name, action, uid, mobile user, tool, calls, warned[, dpkg's root]
            ("a newer tool, as mobile", "configure", "0", True, "new", [f"mobile {register}"], False),
            ("a tool that wants root", "configure", "0", True, "root",
             [f"mobile {register}", f"0 {register}"], False),
            ("an older tool rescans as mobile", "configure", "0", True, "old",
             [f"mobile {register}", f"0 {register}", "mobile "], False),
            ("a failing tool", "configure", "0", True, "broken",
             [f"mobile {register}", f"0 {register}", "mobile "], True),
            ("no tool", "configure", "0", True, None, [], True),
            ("run as mobile", "configure", "501", True, "new", [f"501 {register}"], False),
            ("run as mobile, a failing tool", "configure", "501", True, "broken",
             [f"501 {register}", f"501 {register}", "501 "], True),
            ("root with no mobile user", "configure", "0", False, "new", [f"0 {register}"], False),
            ("back after a failed upgrade", "abort-upgrade", "0", True, "new", [f"mobile {register}"],
             False),
            ("removed", "remove", "0", True, "new", [f"mobile {unregister}"], False),
            ("removed, older tool", "remove", "0", True, "old",
             [f"mobile {unregister}", f"0 {unregister}", "mobile "], False),
            ("purged after the removal", "purge", "0", True, "new", [], False),
            ("the old postrm of an upgrade", "upgrade", "0", True, "new", [], False),
            ("no action", None, "0", True, "new", [], False),
            ("installed into another root", "configure", "0", True, "new", [], False, "/mnt/image"),
            ("an empty DPKG_ROOT is this system", "configure", "0", True, "new",
             [f"mobile {register}"], False, ""),
        ]
        for name, action, uid, mobile, uicache, calls, warned, *root in cases:
            with self.subTest(name):
                status, made, stderr = self.run_script(action, uid, mobile, uicache, *root)
                self.assertEqual(status, 0, stderr)
                self.assertEqual(made, calls)
                self.assertEqual("after a respring" in stderr, warned, stderr)

    def test_shellcheck_finds_nothing(self):
        if not shutil.which("shellcheck"):
            self.skipTest("no shellcheck here")
        result = subprocess.run(["shellcheck", "-s", "sh", APP_CACHE_SCRIPT], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    DEVICE_DIR, STAGE_DIR, PACKAGE = sys.argv[1:4]
    if not shutil.which("llvm-nm-14") or not shutil.which("dpkg-deb"):
        sys.exit("device_build_test: llvm-nm-14 and dpkg-deb are needed (scripts/install-deps)")
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
