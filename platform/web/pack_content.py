#!/usr/bin/env python3
"""Packs the show's data/ folder into the web page's data package.

The package is one file the page fetches with a progress bar and writes into
the program's virtual file system before loading reads it:

    "VELMDATA"                  8 bytes, the format's mark
    index length                4 bytes, little-endian
    index                       UTF-8 JSON: [{"path": "data/x.jpg", "size": N}, ...]
    file bytes                  each file's bytes as stored, in the index's order

A file that deflates to at most nine tenths of its size (the models, whose
numbers repeat) is stored as a zlib stream, its entry saying how many bytes
that takes: {"path": "data/x.3ds", "size": N, "deflated": M}. The pictures are
JPEG already and stay as they are: inflating them would cost a phone time for
nothing. A phone's network spends a second less on the package this way.

Files are taken in sorted order and deflated at one level, so the package is
the same bytes every time.

Usage: pack_content.py SHOW_DIR OUT
"""
import json
import pathlib
import struct
import sys
import zlib

MARK = b"VELMDATA"
# A file is stored deflated when that keeps at most this share of its bytes.
DEFLATED_SHARE = 0.9


def stored(data):
    """The bytes a file takes in the package, and its deflated size (None
    when it is stored as it is)."""
    deflated = zlib.compress(data, 9)
    if len(deflated) <= DEFLATED_SHARE * len(data):
        return deflated, len(deflated)
    return data, None


def pack(show_dir, out):
    files = sorted(p for p in (show_dir / "data").rglob("*") if p.is_file())
    if not files:
        raise SystemExit(f"pack_content: no files in {show_dir / 'data'}")
    index = []
    contents = []
    for path in files:
        data = path.read_bytes()
        content, deflated = stored(data)
        entry = {"path": path.relative_to(show_dir).as_posix(), "size": len(data)}
        if deflated is not None:
            entry["deflated"] = deflated
        index.append(entry)
        contents.append(content)
    index_bytes = json.dumps(index, separators=(",", ":")).encode()
    partial = out.with_name(out.name + ".partial")
    with open(partial, "wb") as stream:
        stream.write(MARK + struct.pack("<I", len(index_bytes)) + index_bytes)
        for content in contents:
            stream.write(content)
    partial.replace(out)


def main():
    if len(sys.argv) != 3:
        print("usage: pack_content.py SHOW_DIR OUT", file=sys.stderr)
        return 2
    pack(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
