"""A small PNG decoder for tests, independent of the project's own image code.

    image = png.read(path)            # or png.decode(data)
    width, height, rgba = image       # rgba: bytes, 4 per pixel, rows top to bottom
    image.pixel(x, y)                 # (r, g, b, a)

Reads colour types 0, 2, 3, 4 and 6 at every bit depth the format allows, with tRNS
transparency; 16-bit samples are reduced to their high byte. Checks the signature, every
chunk's CRC, the chunk order the decoder relies on and the amount of image data. Interlaced
images are refused.
"""

import struct
import zlib
from collections import namedtuple

SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Colour type: (samples per pixel, allowed bit depths).
_COLOUR_TYPES = {0: (1, (1, 2, 4, 8, 16)), 2: (3, (8, 16)), 3: (1, (1, 2, 4, 8)),
                 4: (2, (8, 16)), 6: (4, (8, 16))}


class Error(ValueError):
    """The data is not a PNG this decoder reads."""


class Image(namedtuple("Image", "width height rgba")):
    __slots__ = ()

    def pixel(self, x, y):
        i = 4 * (y * self.width + x)
        return tuple(self.rgba[i:i + 4])

    def rows(self):
        """Each row as a list of (r, g, b, a) tuples."""
        stride = 4 * self.width
        return [[tuple(self.rgba[y * stride + i:y * stride + i + 4]) for i in range(0, stride, 4)]
                for y in range(self.height)]


def chunk(kind, body):
    """One chunk as written: length, kind, body, the CRC of kind and body."""
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def make(width, height, colour_type, idat):
    """A PNG of 8-bit samples (colour type 2: RGB, 6: RGBA) whose one IDAT chunk is idat."""
    return (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", idat) + chunk(b"IEND", b""))


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())


def chunks(data):
    """(type, body) of each chunk, CRCs checked, up to and including IEND."""
    if not data.startswith(SIGNATURE):
        raise Error("not a PNG (bad signature)")
    pos = len(SIGNATURE)
    while True:
        if pos + 8 > len(data):
            raise Error("truncated chunk header")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        end = pos + 8 + length
        if end + 4 > len(data):
            raise Error(f"truncated {kind!r} chunk")
        body = data[pos + 8:end]
        (crc,) = struct.unpack(">I", data[end:end + 4])
        if zlib.crc32(kind + body) != crc:
            raise Error(f"bad CRC in {kind!r} chunk")
        yield kind, body
        if kind == b"IEND":
            return
        pos = end + 4


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, height, stride, bpp):
    """Undoes the per-row filters; returns the rows' bytes back to back."""
    if len(raw) != height * (stride + 1):
        raise Error(f"image data holds {len(raw)} bytes, expected {height * (stride + 1)}")
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif kind == 2:
            row = bytearray((a + b) & 0xFF for a, b in zip(row, prev))
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                up_left = prev[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + _paeth(left, prev[i], up_left)) & 0xFF
        elif kind != 0:
            raise Error(f"row {y}: unknown filter type {kind}")
        out += row
        prev = row
    return out


def _samples(rows, width, height, depth, channels):
    """Every sample as an int, row by row (sub-byte samples unpacked, 16-bit as is)."""
    per_row = width * channels
    stride = (per_row * depth + 7) // 8
    values = []
    for y in range(height):
        row = rows[y * stride:(y + 1) * stride]
        if depth == 8:
            values.extend(row)
        elif depth == 16:
            values.extend(struct.unpack(f">{per_row}H", row))
        else:
            mask = (1 << depth) - 1
            for i in range(per_row):
                bit = i * depth
                values.append((row[bit // 8] >> (8 - depth - bit % 8)) & mask)
    return values


def decode(data):
    header = palette = transparency = None
    idat = bytearray()
    for kind, body in chunks(data):
        if kind == b"IHDR":
            if header is not None or len(body) != 13:
                raise Error("bad IHDR")
            header = struct.unpack(">IIBBBBB", body)
        elif header is None:
            raise Error(f"{kind!r} chunk before IHDR")
        elif kind == b"PLTE":
            if len(body) % 3 or not 0 < len(body) <= 768:
                raise Error("bad PLTE")
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            idat += body
    if header is None:
        raise Error("no IHDR")
    width, height, depth, colour, compression, filtering, interlace = header
    if colour not in _COLOUR_TYPES or depth not in _COLOUR_TYPES[colour][1]:
        raise Error(f"bad colour type {colour} at depth {depth}")
    if compression or filtering:
        raise Error("unknown compression or filter method")
    if interlace:
        raise Error("interlaced images are not supported")
    if width == 0 or height == 0:
        raise Error("empty image")
    if colour == 3 and palette is None:
        raise Error("palette image without PLTE")
    if not idat:
        raise Error("no IDAT")
    try:
        raw = zlib.decompress(bytes(idat))
    except zlib.error as e:
        raise Error(f"bad image data: {e}") from None

    channels = _COLOUR_TYPES[colour][0]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    pixels = _unfilter(raw, height, stride, bpp)
    key = None
    if transparency is not None and colour in (0, 2):
        key = struct.unpack(f">{channels}H", transparency[:2 * channels])

    # The common 8-bit colour images, without a loop per pixel.
    if depth == 8 and colour == 6:
        return Image(width, height, bytes(pixels))
    if depth == 8 and colour == 2 and key is None:
        rgba = bytearray(b"\xff" * (4 * width * height))
        for c in range(3):
            rgba[c::4] = pixels[c::3]
        return Image(width, height, bytes(rgba))

    values = _samples(pixels, width, height, depth, channels)

    if colour == 3:
        alphas = list(transparency or b"") + [255] * (len(palette) - len(transparency or b""))
        rgba = bytearray()
        for index in values:
            if index >= len(palette):
                raise Error(f"palette index {index} out of range")
            rgba += bytes(palette[index]) + bytes((alphas[index],))
        return Image(width, height, bytes(rgba))

    # Scale every sample to 8 bits: sub-byte depths stretch, 16 bits keep the high byte.
    if depth < 8:
        scale = 255 // ((1 << depth) - 1)
        to8 = lambda v: v * scale
    elif depth == 16:
        to8 = lambda v: v >> 8
    else:
        to8 = lambda v: v
    rgba = bytearray()
    for i in range(0, len(values), channels):
        px = values[i:i + channels]
        if colour == 0:
            g = to8(px[0])
            rgba += bytes((g, g, g, 0 if key and tuple(px) == key else 255))
        elif colour == 2:
            rgba += bytes((to8(px[0]), to8(px[1]), to8(px[2]),
                           0 if key and tuple(px) == key else 255))
        elif colour == 4:
            g = to8(px[0])
            rgba += bytes((g, g, g, to8(px[1])))
        else:
            rgba += bytes(to8(v) for v in px)
    return Image(width, height, bytes(rgba))
