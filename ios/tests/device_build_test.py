#!/usr/bin/env python3
"""Structural checks of the device build: the fat Vantrel.dylib, its slices, its signature and
its package, read from the files the build made (nothing runs them).

  device_build_test.py DEVICE_DIR STAGE_DIR PACKAGE [unittest options]"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SIGNER = os.path.join(ROOT, "ios", "sign", "vantrel-sign")
STUBS = os.path.join(ROOT, "ios", "sdk", "stubs")
DEVICE_DIR = STAGE_DIR = PACKAGE = None

INSTALL_NAME = "/Library/MobileSubstrate/DynamicLibraries/Vantrel.dylib"
FAT_MAGIC = 0xCAFEBABE
MH_DYLIB = 6
LC_LOAD_DYLIB, LC_ID_DYLIB, LC_LOAD_WEAK_DYLIB, LC_REEXPORT_DYLIB = 0xC, 0xD, 0x80000018, 0x8000001F
LC_VERSION_MIN_IPHONEOS, LC_BUILD_VERSION, LC_SEGMENT, LC_SEGMENT_64 = 0x25, 0x32, 0x1, 0x19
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
        with open(cls.path, "rb") as f:
            cls.slices = fat_slices(f.read())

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
                _, commands = load_commands(image)
                loaded = [(cmd, dylib_name(body)) for cmd, body in commands
                          if cmd in (LC_LOAD_DYLIB, LC_LOAD_WEAK_DYLIB, LC_REEXPORT_DYLIB)]
                self.assertEqual(sorted(loaded),
                                 sorted((LC_LOAD_DYLIB, name) for name in LIBRARIES.values()))

    def test_every_import_is_in_its_librarys_stub_and_every_stub_symbol_is_imported(self):
        used = {library: set() for library in LIBRARIES}
        for arch in SLICES:
            for symbol, library in imports(self.path, arch).items():
                with self.subTest(arch=arch, symbol=symbol):
                    self.assertIn(library, LIBRARIES, "bound to no library of the SDK")
                    self.assertIn(symbol, tbd_symbols(library, arch))
                    used[library].add((arch, symbol))
        for library in LIBRARIES:
            for arch in SLICES:
                with self.subTest(library=library, arch=arch):
                    listed = {(arch, s) for s in tbd_symbols(library, arch)}
                    self.assertEqual(listed - used[library], set(), "listed but not imported")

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
        image = self.slices["armv7"]
        offset, size = section(image, b"__text")
        text = image[offset:offset + size]
        found = [hex(offset + i) for i in range(0, size - 1, 2) if text[i:i + 2] == b"\xff\x44"]
        self.assertEqual(found, [], "add pc, pc at these file offsets of the armv7 slice")

class Signature(unittest.TestCase):
    def verify(self, path):
        return subprocess.run([sys.executable, SIGNER, "verify", path], capture_output=True, text=True)

    def test_the_fat_file_is_signed(self):
        result = self.verify(os.path.join(DEVICE_DIR, "Vantrel.dylib"))
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_one_flipped_byte_in_any_slice_breaks_the_signature(self):
        path = os.path.join(DEVICE_DIR, "Vantrel.dylib")
        with open(path, "rb") as f:
            data = f.read()
        count = struct.unpack_from(">I", data, 4)[0]
        with tempfile.TemporaryDirectory() as work:
            for i in range(count):
                offset = struct.unpack_from(">5I", data, 8 + 20 * i)[2]
                text_offset, text_size = section(data[offset:], b"__text")
                flipped = bytearray(data)
                flipped[offset + text_offset + text_size // 2] ^= 0x01
                copy = os.path.join(work, f"flipped{i}.dylib")
                with open(copy, "wb") as f:
                    f.write(flipped)
                with self.subTest(slice=i):
                    result = self.verify(copy)
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn("does not match", result.stderr)


    def test_signing_a_signed_slice_again_gives_the_same_bytes(self):
        # A signature already there is replaced in place, not stacked after the old one.
        for arch in SLICES:
            signed = os.path.join(DEVICE_DIR, arch, "Vantrel.signed.dylib")
            with tempfile.TemporaryDirectory() as work, self.subTest(arch=arch):
                copy = os.path.join(work, "Vantrel.dylib")
                shutil.copyfile(signed, copy)
                subprocess.run([sys.executable, SIGNER, "sign", copy], check=True)
                with open(signed, "rb") as a, open(copy, "rb") as b:
                    self.assertEqual(a.read(), b.read())


class Package(unittest.TestCase):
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
        listed = set()
        for line in tool("dpkg-deb", "-c", PACKAGE).splitlines():
            path = line.split(None, 5)[5].removeprefix("./").rstrip("/")
            if path:
                listed.add(path)
        staged = set()
        for folder, dirs, files in os.walk(os.path.join(STAGE_DIR, "Library")):
            for name in dirs + files:
                staged.add(os.path.relpath(os.path.join(folder, name), STAGE_DIR))
        staged.add("Library")
        self.assertEqual(listed, staged)

    def test_the_packaged_dylib_is_the_signed_fat_file(self):
        with tempfile.TemporaryDirectory() as work:
            subprocess.run(["dpkg-deb", "-x", PACKAGE, work], check=True)
            with open(os.path.join(work, INSTALL_NAME.lstrip("/")), "rb") as f:
                packaged = f.read()
        with open(os.path.join(DEVICE_DIR, "Vantrel.dylib"), "rb") as f:
            self.assertEqual(packaged, f.read())


if __name__ == "__main__":
    DEVICE_DIR, STAGE_DIR, PACKAGE = sys.argv[1:4]
    if not shutil.which("llvm-nm-14") or not shutil.which("dpkg-deb"):
        sys.exit("device_build_test: llvm-nm-14 and dpkg-deb are needed (scripts/install-deps)")
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
