"""Makes docs/windows.png: the app's window and SpringBoard's side by side, under Xvfb.

    python3 tests/window/windows_picture.py [BUILD_DIR]      (default: build)

The app picks a theme with a click on its row; SpringBoard then posts a test banner (key B),
which shows that theme.
"""

import contextlib
import os
import struct
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
os.environ.setdefault("VANTREL_BUILD", os.path.join(SOURCE, sys.argv[1] if len(sys.argv) > 1 else "build"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))

from test_window import Window, Xvfb, centre, shows  # noqa: E402
from vantrel_device import Device  # noqa: E402

THEME = "Sunset"
MARGIN, GAP, BACKGROUND = 32, 32, (38, 40, 44, 255)


def write_png(path, width, height, rgba):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    stride = width * 4
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def side_by_side(images):
    width = 2 * MARGIN + sum(i.width for i in images) + GAP * (len(images) - 1)
    height = 2 * MARGIN + max(i.height for i in images)
    canvas = bytearray(bytes(BACKGROUND) * (width * height))
    left = MARGIN
    for image in images:
        for y in range(image.height):
            at = 4 * ((MARGIN + y) * width + left)
            canvas[at:at + 4 * image.width] = image.rgba[4 * y * image.width:4 * (y + 1) * image.width]
        left += image.width + GAP
    return width, height, bytes(canvas)


def main():
    with contextlib.ExitStack() as stack, Device() as device:
        cleanups = type("Cleanups", (), {"addCleanup": staticmethod(stack.callback)})
        xvfb = Xvfb()
        stack.callback(xvfb.stop)
        folder = stack.enter_context(tempfile.TemporaryDirectory())

        app = Window(cleanups, device, "launch", xvfb.display)
        app.tap(centre(app.dump(), shows(THEME)))
        springboard = Window(cleanups, device, "springboard", xvfb.display)
        springboard.hook_command("key b")
        images = [app.capture(os.path.join(folder, "app.png")),
                  springboard.capture(os.path.join(folder, "springboard.png"))]
        for window in (app, springboard):
            window.close()
        output = os.path.join(SOURCE, "docs", "windows.png")
        write_png(output, *side_by_side(images))
        print("wrote", output)


if __name__ == "__main__":
    main()
