#!/usr/bin/env python3
"""Judges a video that `velmorrow --render` wrote, with nothing but Python's
standard library (it runs where no media tools are installed).

    check_clip.py FILE.mp4 SECONDS

The file must be a complete MP4: an ftyp box, a moov box whose movie lasts
SECONDS (within a tenth of a second), one video track (avc1) with a frame
for each sample and one sound track (mp4a), and media data that is not empty.
Exits 0 when the clip passes, 1 with the reasons when it does not.
"""
import struct
import sys

CONTAINERS = {b"moov", b"trak", b"mdia", b"minf", b"stbl"}


def boxes(data, start, end):
    """Yields (type, body start, body end) of the boxes in data[start:end]."""
    offset = start
    while offset + 8 <= end:
        size, kind = struct.unpack(">I4s", data[offset:offset + 8])
        header = 8
        if size == 1:
            size = struct.unpack(">Q", data[offset + 8:offset + 16])[0]
            header = 16
        elif size == 0:
            size = end - offset
        if size < header or offset + size > end:
            raise ValueError(f"box {kind!r} at {offset} runs past its parent")
        yield kind, offset + header, offset + size
        offset += size


def find(data, start, end, path):
    """Every box at the end of path (a list of box types) below data[start:end]."""
    found = []
    for kind, body, stop in boxes(data, start, end):
        if kind == path[0]:
            if len(path) == 1:
                found.append((body, stop))
            else:
                found.extend(find(data, body, stop, path[1:]))
    return found


def track_summary(data, body, stop):
    """(handler, sample entry type, sample count) of one trak box."""
    handler = find(data, body, stop, [b"mdia", b"hdlr"])
    entry = find(data, body, stop, [b"mdia", b"minf", b"stbl", b"stsd"])
    sizes = find(data, body, stop, [b"mdia", b"minf", b"stbl", b"stsz"])
    kind = data[handler[0][0] + 8:handler[0][0] + 12] if handler else b""
    codec = data[entry[0][0] + 12:entry[0][0] + 16] if entry else b""
    count = struct.unpack(">I", data[sizes[0][0] + 8:sizes[0][0] + 12])[0] if sizes else 0
    return kind, codec, count


def check_clip(path, seconds):
    with open(path, "rb") as file:
        data = file.read()
    top = {kind: (body, stop) for kind, body, stop in boxes(data, 0, len(data))}
    faults = []
    for needed in (b"ftyp", b"moov", b"mdat"):
        if needed not in top:
            faults.append(f"no {needed.decode()} box")
    if faults:
        return faults
    if top[b"mdat"][1] - top[b"mdat"][0] < 1000:
        faults.append("the media data is (nearly) empty")
    header = find(data, *top[b"moov"], [b"mvhd"])
    if not header:
        return faults + ["no movie header"]
    body = header[0][0]
    if data[body] == 1:
        scale, duration = struct.unpack(">IQ", data[body + 20:body + 32])
    else:
        scale, duration = struct.unpack(">II", data[body + 12:body + 20])
    length = duration / scale if scale else 0.0
    if abs(length - seconds) > 0.1:
        faults.append(f"the movie lasts {length:.3f} s, not {seconds} s")
    tracks = [track_summary(data, *trak) for trak in find(data, *top[b"moov"], [b"trak"])]
    video = [t for t in tracks if t[0] == b"vide"]
    sound = [t for t in tracks if t[0] == b"soun"]
    if len(video) != 1 or video[0][1] != b"avc1" or video[0][2] == 0:
        faults.append(f"no H.264 video track with frames (tracks: {tracks})")
    if len(sound) != 1 or sound[0][1] != b"mp4a" or sound[0][2] == 0:
        faults.append(f"no AAC sound track with samples (tracks: {tracks})")
    return faults


def main():
    if len(sys.argv) != 3:
        print("usage: check_clip.py FILE.mp4 SECONDS", file=sys.stderr)
        return 2
    try:
        faults = check_clip(sys.argv[1], float(sys.argv[2]))
    except (OSError, ValueError, struct.error) as error:
        faults = [f"cannot read it: {error}"]
    for fault in faults:
        print(f"{sys.argv[1]}: {fault}", file=sys.stderr)
    if faults:
        return 1
    print(f"{sys.argv[1]}: a complete MP4 of {sys.argv[2]} s with H.264 video and AAC sound")
    return 0


if __name__ == "__main__":
    sys.exit(main())
