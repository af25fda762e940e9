#!/usr/bin/env python3
"""The armv7 links call and point where their objects say. lld 13's older Darwin linker, which
links the armv7 slices, has resolved a Thumb call to a weak symbol of default visibility to
another symbol (data among them), and has set the Thumb bit of a pointer to a weak Thumb
function twice (a vtable entry two bytes in: the call runs Thumb code as ARM). Each call in the
objects (an ARM_THUMB_RELOC_BR22 naming a defined function) must reach that function in the
linked file, and each pointer to a Thumb function (an ARM_RELOC_VANILLA naming one) must hold
its address plus one.

  armv7_link_test.py DEVICE_DIR     checks DEVICE_DIR/armv7/Vantrel.dylib and
                                    DEVICE_DIR/app/armv7/Vantrel against their objects"""
import glob
import os
import re
import struct
import subprocess
import sys
import unittest

DEVICE_DIR = None
RELOCATIONS = re.compile(r"^Relocation information \((\w+),(\w+)\)")
RELOCATION = re.compile(r"^([0-9a-f]+)\s+\w+\s+long\s+True\s+(T_BR22|VANILLA)\s+False\s+(\S+)$")
LC_SEGMENT = 0x1


def tool(*args):
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout


def symbols(path):
    """name -> addresses of the symbols a file defines (a local name may repeat), the Thumb
    functions among them, and the names it leaves undefined."""
    defined, thumb, undefined = {}, set(), set()
    for line in tool("llvm-nm-14", "-m", path).splitlines():
        parts = line.split()
        if parts[0] == "(undefined)":
            undefined.add(parts[-1])
            continue
        defined.setdefault(parts[-1], set()).add(int(parts[0], 16))
        if "(__TEXT,__text)" in line and "[Thumb]" in line:
            thumb.add(parts[-1])
    return defined, thumb, undefined


def sections(path):
    """(segment, section) -> (start, end) of an object's sections."""
    out, fields = {}, {}
    for line in tool("llvm-otool-14", "-l", path).splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] in ("sectname", "segname", "addr", "size"):
            fields[parts[0]] = parts[1]
            if parts[0] == "size" and "sectname" in fields:
                start = int(fields["addr"], 16)
                out[(fields["segname"], fields["sectname"])] = (start, start + int(parts[1], 16))
                fields = {}
    return out


def relocations(path):
    """The object's calls (in __text) and pointers (elsewhere) by relocations that name a symbol:
    (address, symbol, (start, end) of its section)."""
    extents = sections(path)
    calls, pointers, section = [], [], None
    for line in tool("llvm-objdump-14", "--macho", "-r", path).splitlines():
        header = RELOCATIONS.match(line)
        if header:
            section = (header.group(1), header.group(2))
            continue
        match = RELOCATION.match(line) if section else None
        if not match:
            continue
        start, end = extents[section]
        place = (start + int(match.group(1), 16), match.group(3), (start, end))
        if match.group(2) == "T_BR22" and section == ("__TEXT", "__text"):
            calls.append(place)
        elif match.group(2) == "VANILLA" and section != ("__TEXT", "__text"):
            pointers.append(place)
    return calls, pointers


def segments(path):
    """The linked file's bytes and (vmaddr, vmsize, fileoff) of each segment."""
    with open(path, "rb") as f:
        data = f.read()
    ncmds = struct.unpack_from("<I", data, 16)[0]
    out, offset = [], 28
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<2I", data, offset)
        if cmd == LC_SEGMENT:
            out.append(struct.unpack_from("<3I", data, offset + 24))
        offset += size
    return data, out


def word(image, address):
    data, table = image
    for vmaddr, vmsize, fileoff in table:
        if vmaddr <= address < vmaddr + vmsize:
            return struct.unpack_from("<I", data, fileoff + address - vmaddr)[0]
    return None


def call_target(image, address):
    """Where the Thumb-2 bl or blx at address goes; None when there is none."""
    first, second = word(image, address) & 0xFFFF, word(image, address) >> 16
    if first >> 11 != 0b11110 or second >> 14 != 0b11 or not second & 0x1000 and second & 1:
        return None
    sign = (first >> 10) & 1
    i1 = 1 - (((second >> 13) & 1) ^ sign)
    i2 = 1 - (((second >> 11) & 1) ^ sign)
    offset = (sign << 24 | i1 << 23 | i2 << 22 | (first & 0x3FF) << 12 | (second & 0x7FF) << 1)
    offset -= (sign << 25)
    if second & 0x1000:  # bl: to Thumb
        return address + 4 + offset
    return ((address + 4) & ~3) + offset  # blx: to ARM


def unique(table, name):
    addresses = table.get(name, ())
    return next(iter(addresses)) if len(addresses) == 1 else None


class Armv7Links(unittest.TestCase):
    def check(self, linked, objects):
        self.assertTrue(objects, "no objects beside the linked file")
        linked_symbols, _, _ = symbols(linked)
        image = segments(linked)
        checked = {"call": 0, "pointer": 0}
        for obj in objects:
            object_symbols, thumb, imported = symbols(obj)
            starts = sorted((min(a), name) for name, a in object_symbols.items())
            calls, pointers = relocations(obj)
            for kind, places in (("call", calls), ("pointer", pointers)):
                for address, target, (low, high) in places:
                    if target in imported or kind == "pointer" and target not in thumb:
                        continue
                    # What holds the place, placed in the linked file once (not stripped, not a
                    # local name that several objects use).
                    start, holder = max((s for s in starts if low <= s[0] <= address < high),
                                        default=(0, None))
                    placed = unique(linked_symbols, holder)
                    wanted = unique(linked_symbols, target)
                    if placed is None or wanted is None:
                        continue
                    here = placed + address - start
                    with self.subTest(object=os.path.basename(obj), holder=holder, kind=kind):
                        checked[kind] += 1
                        if kind == "call":
                            self.assertEqual(call_target(image, here), wanted, target)
                        else:
                            self.assertEqual(word(image, here), wanted | 1, target)
        self.assertGreater(checked["call"], 0)
        return checked

    def test_the_dylib(self):
        folder = os.path.join(DEVICE_DIR, "armv7")
        self.check(os.path.join(folder, "Vantrel.dylib"),
                   glob.glob(os.path.join(folder, "CMakeFiles", "Vantrel.dylib.dir", "**", "*.o"),
                             recursive=True))

    def test_the_app(self):
        folder = os.path.join(DEVICE_DIR, "app", "armv7")
        checked = self.check(os.path.join(folder, "Vantrel"),
                             glob.glob(os.path.join(folder, "CMakeFiles", "*.dir", "**", "*.o"),
                                       recursive=True))
        # The app's vtables point at its Thumb functions.
        self.assertGreater(checked["pointer"], 0)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-2].strip())
    DEVICE_DIR = sys.argv.pop(1)
    unittest.main()
