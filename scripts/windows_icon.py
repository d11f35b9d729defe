#!/usr/bin/env python3
"""Packs the program's icon pictures into a Windows icon file (.ico).

    windows_icon.py OUT.ico PICTURE.png|FOLDER...

A FOLDER stands for every .png file in it. Each PICTURE is a square 8-bit RGB or RGBA PNG of 256 pixels or fewer, as the
content generator draws them (velmorrow-content --windows-icons). The 256
pixel entry is stored as a PNG (RGBA), as Windows Vista and later read it;
the smaller ones as 32-bit device-independent bitmaps, which every Windows
loader reads. All are opaque. The same pictures give the same bytes.
Python's standard library only.
"""
import pathlib
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class NotAnIconPicture(Exception):
    """A picture this script cannot put into an icon."""


def png_chunks(data):
    """(type, body) of each chunk of a PNG file."""
    if data[:8] != PNG_SIGNATURE:
        raise NotAnIconPicture("not a PNG file")
    offset = 8
    while offset + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, offset)
        yield kind, data[offset + 8:offset + 8 + length]
        offset += 12 + length


def unfilter(raw, width, height, channels):
    """The rows of a non-interlaced 8-bit PNG, each filter undone."""
    stride = width * channels
    rows, previous, offset = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[offset], bytearray(raw[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
            elif kind != 0:
                raise NotAnIconPicture(f"unknown PNG filter {kind}")
        rows.append(bytes(line))
        previous = line
    return rows


def read_png(path):
    """(size, rows of RGBA pixels, top row first) of a square 8-bit PNG file."""
    return decode_png(pathlib.Path(path).read_bytes(), path)


def decode_png(data, path="the picture"):
    """(size, rows of RGBA pixels, top row first) of a square 8-bit PNG."""
    chunks = list(png_chunks(data))
    header = dict(chunks).get(b"IHDR")
    if header is None:
        raise NotAnIconPicture(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if width != height or not 1 <= width <= 256:
        raise NotAnIconPicture(f"{path}: {width}x{height}; an icon is square, 256 pixels at most")
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise NotAnIconPicture(f"{path}: only 8-bit RGB or RGBA without interlacing")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    rows = unfilter(raw, width, height, channels)
    if channels == 3:
        rows = [b"".join(row[i:i + 3] + b"\xff" for i in range(0, len(row), 3)) for row in rows]
    return width, rows


def png_rgba(size, rows):
    """A PNG file of the RGBA rows, no filter, zlib at its best."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    return PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def bitmap_bgra(size, rows):
    """An icon's device-independent bitmap: the header (height doubled for the
    mask), BGRA rows bottom first, then an all-clear AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(b"".join(row[i + 2:i + 3] + row[i + 1:i + 2] + row[i:i + 1] + row[i + 3:i + 4]
                               for i in range(0, len(row), 4)) for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_stride * size)


def icon_file(pictures):
    """The .ico file of (size, rows) pictures, largest first."""
    pictures = sorted(pictures, key=lambda picture: -picture[0])
    sizes = [size for size, _ in pictures]
    if len(set(sizes)) != len(sizes):
        raise NotAnIconPicture(f"two pictures of one size: {sizes}")
    images = [png_rgba(size, rows) if size == 256 else bitmap_bgra(size, rows) for size, rows in pictures]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    pictures = []
    for name in sys.argv[2:]:
        path = pathlib.Path(name)
        pictures += sorted(path.glob("*.png")) if path.is_dir() else [path]
    try:
        if not pictures:
            raise NotAnIconPicture(f"no pictures in {' '.join(sys.argv[2:])}")
        data = icon_file([read_png(path) for path in pictures])
    except (NotAnIconPicture, OSError, zlib.error) as problem:
        print(f"windows_icon: {problem}", file=sys.stderr)
        return 1
    pathlib.Path(sys.argv[1]).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
