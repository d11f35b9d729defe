#!/usr/bin/env python3
"""Packs the show's data/ folder into the web page's data package.

The package is one file the page fetches with a progress bar and writes into
the program's virtual file system before loading reads it:

    "VELMDATA"                  8 bytes, the format's mark
    index length                4 bytes, little-endian
    index                       UTF-8 JSON: [{"path": "data/x.jpg", "size": N}, ...]
    file bytes                  each file's bytes, in the index's order

Files are taken in sorted order, so the package is the same bytes every time.

Usage: pack_content.py SHOW_DIR OUT
"""
import json
import pathlib
import struct
import sys

MARK = b"VELMDATA"


def pack(show_dir, out):
    files = sorted(p for p in (show_dir / "data").rglob("*") if p.is_file())
    if not files:
        raise SystemExit(f"pack_content: no files in {show_dir / 'data'}")
    index = [{"path": p.relative_to(show_dir).as_posix(), "size": p.stat().st_size} for p in files]
    index_bytes = json.dumps(index, separators=(",", ":")).encode()
    partial = out.with_name(out.name + ".partial")
    with open(partial, "wb") as stream:
        stream.write(MARK + struct.pack("<I", len(index_bytes)) + index_bytes)
        for path in files:
            stream.write(path.read_bytes())
    partial.replace(out)


def main():
    if len(sys.argv) != 3:
        print("usage: pack_content.py SHOW_DIR OUT", file=sys.stderr)
        return 2
    pack(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
