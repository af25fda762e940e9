"""The tests' own PNG decoder (png.py), checked on small files whose pixels are worked out by
hand, so it can judge the pictures the other programs write."""

import struct
import unittest
import zlib

import png


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def make_png(width, height, depth, colour, scanlines, extra=(), interlace=0):
    """A PNG from scanlines given as they are stored: a filter byte, then the filtered row."""
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (png.SIGNATURE + chunk(b"IHDR", ihdr) + b"".join(chunk(k, b) for k, b in extra)
            + chunk(b"IDAT", zlib.compress(bytes(scanlines))) + chunk(b"IEND", b""))


def gray_rows(image):
    return [[px[0] for px in row] for row in image.rows()]


class FilterTest(unittest.TestCase):
    def test_every_filter_type(self):
        cases = [
            # (name, width, height, colour, scanlines, expected rows of first channel / pixels)
            ("none", 3, 1, 0, [0, 10, 20, 30], [[10, 20, 30]]),
            # Up wraps around 256.
            ("up", 3, 2, 0, [0, 200, 10, 0, 2, 100, 5, 0], [[200, 10, 0], [44, 15, 0]]),
            # Average on the first row sees zeros above; the sum is floored after adding.
            ("average", 2, 2, 0, [3, 10, 10, 3, 1, 2], [[10, 15], [6, 12]]),
            # Paeth: up chosen (with wrap-around), then up-left, then up on a tie with up-left.
            ("paeth b, c, tie b=c", 4, 2, 0, [0, 100, 200, 100, 180, 4, 166, 7, 216, 5],
             [[100, 200, 100, 180], [10, 107, 60, 185]]),
            # Paeth: left wins its tie with up-left.
            ("paeth tie a=c", 2, 2, 0, [0, 100, 130, 4, 196, 1], [[100, 130], [40, 41]]),
        ]
        for name, width, height, colour, lines, expected in cases:
            with self.subTest(name):
                image = png.decode(make_png(width, height, 8, colour, lines))
                self.assertEqual(gray_rows(image), expected)

    def test_sub_steps_back_a_whole_pixel(self):
        image = png.decode(make_png(2, 1, 8, 2, [1, 1, 2, 3, 255, 20, 254]))
        self.assertEqual(image.rows(), [[(1, 2, 3, 255), (0, 22, 1, 255)]])


class ColourTypeTest(unittest.TestCase):
    def test_colour_types_and_depths(self):
        trns = lambda data: [(b"tRNS", data)]
        plte = [(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9]))]
        cases = [
            ("gray 8", 2, 0, 8, [0, 0, 200], [], [(0, 0, 0, 255), (200, 200, 200, 255)]),
            ("gray 1, padded row", 10, 0, 1, [0, 0b10101010, 0b10000000], [],
             [(255, 255, 255, 255), (0, 0, 0, 255)] * 5),
            ("gray 4", 3, 0, 4, [0, 0x0F, 0x70], [],
             [(0, 0, 0, 255), (255, 255, 255, 255), (119, 119, 119, 255)]),
            ("gray 8 colour key", 2, 0, 8, [0, 7, 8], trns(b"\0\x07"),
             [(7, 7, 7, 0), (8, 8, 8, 255)]),
            ("gray 16", 1, 0, 16, [0, 0xAB, 0xCD], [], [(0xAB, 0xAB, 0xAB, 255)]),
            ("rgb 8 colour key", 2, 2, 8, [0, 1, 2, 3, 4, 5, 6], trns(b"\0\x01\0\x02\0\x03"),
             [(1, 2, 3, 0), (4, 5, 6, 255)]),
            ("rgb 16", 1, 2, 16, [0, 0x12, 0xFF, 0x34, 0xFF, 0x56, 0xFF], [],
             [(0x12, 0x34, 0x56, 255)]),
            ("palette 8 with partial tRNS", 3, 3, 8, [0, 0, 1, 3], plte + trns(b"\x80"),
             [(255, 0, 0, 128), (0, 255, 0, 255), (9, 9, 9, 255)]),
            ("palette 2", 4, 3, 2, [0, 0b00011011], plte,
             [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (9, 9, 9, 255)]),
            ("gray alpha 8", 1, 4, 8, [0, 50, 60], [], [(50, 50, 50, 60)]),
            ("gray alpha 16", 1, 4, 16, [0, 50, 1, 60, 2], [], [(50, 50, 50, 60)]),
            ("rgba 8", 1, 6, 8, [0, 1, 2, 3, 4], [], [(1, 2, 3, 4)]),
            ("rgba 16", 1, 6, 16, [0, 1, 0, 2, 0, 3, 0, 4, 0], [], [(1, 2, 3, 4)]),
        ]
        for name, width, colour, depth, line, extra, pixels in cases:
            with self.subTest(name):
                image = png.decode(make_png(width, 1, depth, colour, line, extra))
                self.assertEqual((image.width, image.height), (width, 1))
                self.assertEqual(image.rows(), [pixels])
                width_, height_, rgba = image
                self.assertEqual(len(rgba), 4 * width_ * height_)


class MalformedTest(unittest.TestCase):
    def test_refuses_what_it_cannot_read(self):
        good = make_png(1, 1, 8, 0, [0, 5])
        ihdr_crc = len(png.SIGNATURE) + 8 + 13
        bad_crc = good[:ihdr_crc] + bytes([good[ihdr_crc] ^ 1]) + good[ihdr_crc + 1:]
        cases = [
            ("bad signature", b"\x89PNG\r\n\x1a\x0b" + good[8:], "signature"),
            ("bad CRC", bad_crc, "CRC"),
            ("truncated", good[:-6], "truncated"),
            ("no IDAT", png.SIGNATURE + chunk(b"IHDR", good[16:29]) + chunk(b"IEND", b""),
             "IDAT"),
            ("interlaced", make_png(1, 1, 8, 0, [0, 5], interlace=1), "interlaced"),
            ("too little data", make_png(2, 2, 8, 0, [0, 5, 5]), "expected"),
            ("unknown filter", make_png(1, 1, 8, 0, [5, 5]), "filter"),
            ("palette without PLTE", make_png(1, 1, 8, 3, [0, 0]), "PLTE"),
            ("palette index out of range",
             make_png(1, 1, 8, 3, [0, 1], [(b"PLTE", b"\0\0\0")]), "out of range"),
            ("depth not allowed", make_png(1, 1, 4, 2, [0, 0]), "colour type"),
        ]
        for name, data, message in cases:
            with self.subTest(name):
                with self.assertRaises(png.Error) as caught:
                    png.decode(data)
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
