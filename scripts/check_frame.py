#!/usr/bin/env python3
"""Judges a frame that `velmorrow --shot` wrote, with nothing but Python's
standard library (it runs where no image tools are installed).

    check_frame.py terrain FILE.png

terrain: a frame of the terrain flight. The letterbox bars (40 pixels at the
top and bottom) are black; between them the picture is neither black nor one
colour, and its top is the pale blue sky (bright, blue well above red).
Exits 0 when the frame passes, 1 with the reasons when it does not.
"""
import math
import struct
import sys
import zlib

LETTERBOX = 40


def read_png(path):
    """Returns (width, height, rows) for an 8-bit RGB or RGBA PNG; each row is
    a bytes object of width * channels samples."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    offset, idat, header = 8, [], None
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        offset += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour}, interlace {interlace})")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def psnr(first, second):
    """Peak signal-to-noise ratio of two equal-sized 8-bit pictures, given as
    rows of samples; inf when they are the same."""
    squared = 0
    count = 0
    for row_a, row_b in zip(first, second):
        squared += sum((a - b) * (a - b) for a, b in zip(row_a, row_b))
        count += len(row_a)
    if squared == 0:
        return math.inf
    return 10 * math.log10(255 * 255 * count / squared)


def pixels(rows, channels, first, last):
    for row in rows[first:last]:
        for i in range(0, len(row), channels):
            yield row[i], row[i + 1], row[i + 2]


def check_terrain(path):
    width, height, channels, rows = read_png(path)
    faults = []
    if height <= 2 * LETTERBOX + 8:
        return [f"{width}x{height} is too small for a letterboxed frame"]
    bars = [p for p in pixels(rows, channels, 0, LETTERBOX)]
    bars += [p for p in pixels(rows, channels, height - LETTERBOX, height)]
    if max(max(p) for p in bars) > 8:
        faults.append("the letterbox bars are not black")
    picture = list(pixels(rows, channels, LETTERBOX, height - LETTERBOX))
    mean = sum(sum(p) for p in picture) / (3 * len(picture))
    colours = len(set(picture))
    if mean < 24:
        faults.append(f"the picture is black (mean level {mean:.1f})")
    if colours < 500:
        faults.append(f"the picture has only {colours} colours")
    top = list(pixels(rows, channels, LETTERBOX, LETTERBOX + (height - 2 * LETTERBOX) // 4))
    red = sum(p[0] for p in top) / len(top)
    blue = sum(p[2] for p in top) / len(top)
    green = sum(p[1] for p in top) / len(top)
    if (red + green + blue) / 3 < 100 or blue < red + 30:
        faults.append(f"the top of the picture is not the pale blue sky (mean red {red:.0f}, "
                      f"green {green:.0f}, blue {blue:.0f})")
    return faults


def main():
    if len(sys.argv) != 3 or sys.argv[1] != "terrain":
        print("usage: check_frame.py terrain FILE.png", file=sys.stderr)
        return 2
    try:
        faults = check_terrain(sys.argv[2])
    except (OSError, ValueError, zlib.error) as error:
        faults = [f"cannot read {sys.argv[2]}: {error}"]
    for fault in faults:
        print(f"{sys.argv[2]}: {fault}", file=sys.stderr)
    if faults:
        return 1
    print(f"{sys.argv[2]}: a letterboxed frame of the terrain flight")
    return 0


if __name__ == "__main__":
    sys.exit(main())
