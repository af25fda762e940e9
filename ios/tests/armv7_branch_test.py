#!/usr/bin/env python3
"""The armv7 links branch where their objects say. lld 13's older Darwin linker, which links the
armv7 slices, has resolved a Thumb call to a weak symbol of default visibility to another
symbol (data among them); a slice that does that crashes at its first such call. Each call of
each function in the objects (an ARM_THUMB_RELOC_BR22 naming a defined function) must reach
that function's address in the linked file.

  armv7_branch_test.py DEVICE_DIR     checks DEVICE_DIR/armv7/Vantrel.dylib and
                                      DEVICE_DIR/app/armv7/Vantrel against their objects"""
import glob
import os
import re
import struct
import subprocess
import sys
import unittest

DEVICE_DIR = None
RELOCATION = re.compile(r"^([0-9a-f]+) ARM_THUMB_RELOC_BR22\s+(\S+)$")


def tool(*args):
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout


def symbols(path):
    """name -> addresses of the symbols defined in a file's __text (a local name may repeat),
    and the names it leaves undefined."""
    defined, undefined = {}, set()
    for line in tool("llvm-nm-14", "-m", path).splitlines():
        parts = line.split()
        if parts[0] == "(undefined)":
            undefined.add(parts[-1])
        elif "(__TEXT,__text)" in line:
            defined.setdefault(parts[-1], set()).add(int(parts[0], 16))
    return defined, undefined


def text_calls(path):
    """The object's calls by relocation: (offset in __text, symbol named)."""
    calls, in_text = [], False
    for line in tool("llvm-objdump-14", "-r", path).splitlines():
        if line.startswith("RELOCATION RECORDS FOR"):
            in_text = line.endswith("[__text]:")
        match = RELOCATION.match(line) if in_text else None
        if match:
            calls.append((int(match.group(1), 16), match.group(2)))
    return calls


def text_segment(path):
    """(vmaddr, bytes) of a thin file's __TEXT, which starts the file."""
    with open(path, "rb") as f:
        data = f.read()
    vmaddr = next(int(line.split()[1], 16) for line in
                  tool("llvm-otool-14", "-l", path).split("segname __TEXT", 1)[1].splitlines()
                  if line.split()[:1] == ["vmaddr"])
    return vmaddr, data


def call_target(text, address):
    """Where the Thumb-2 bl or blx at address goes; None when there is none."""
    vmaddr, data = text
    first, second = struct.unpack_from("<2H", data, address - vmaddr)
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


class Armv7Branches(unittest.TestCase):
    def check(self, linked, objects):
        self.assertTrue(objects, "no objects beside the linked file")
        linked_symbols, _ = symbols(linked)
        text = text_segment(linked)
        checked = 0
        for obj in objects:
            object_symbols, imported = symbols(obj)
            functions = sorted((min(a), name) for name, a in object_symbols.items())
            for offset, target in text_calls(obj):
                # The function the call is in, placed in the linked file once (not stripped,
                # not a local name several objects use); a call to an import reaches its stub.
                before = [f for f in functions if f[0] <= offset]
                if not before or target in imported:
                    continue
                start, function = before[-1]
                placed, wanted = unique(linked_symbols, function), unique(linked_symbols, target)
                if placed is None or wanted is None:
                    continue
                with self.subTest(object=os.path.basename(obj), function=function, offset=offset):
                    checked += 1
                    self.assertEqual(call_target(text, placed + offset - start), wanted, target)
        self.assertGreater(checked, 0)

    def test_the_dylib(self):
        folder = os.path.join(DEVICE_DIR, "armv7")
        self.check(os.path.join(folder, "Vantrel.dylib"),
                   glob.glob(os.path.join(folder, "CMakeFiles", "Vantrel.dylib.dir", "**", "*.o"),
                             recursive=True))

    def test_the_app(self):
        folder = os.path.join(DEVICE_DIR, "app", "armv7")
        self.check(os.path.join(folder, "Vantrel"),
                   glob.glob(os.path.join(folder, "CMakeFiles", "*.dir", "**", "*.o"),
                             recursive=True))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-2].strip())
    DEVICE_DIR = sys.argv.pop(1)
    unittest.main()
