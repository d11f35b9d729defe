#!/usr/bin/env python3
"""Holds the Windows program's frames against the Linux program's.

    compare_frames.py MIN_PSNR FOLDER T...

FOLDER holds windows_T.png and linux_T.png for every time T. Both programs
rasterize with the same llvmpipe; only the compilers' math libraries differ,
so the frames must agree to at least MIN_PSNR dB. Prints each time's PSNR and
exits 1 when any is below, or when a frame is missing or of another size.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from check_frame import psnr, read_png  # noqa: E402


def main():
    minimum = float(sys.argv[1])
    folder = pathlib.Path(sys.argv[2])
    failed = False
    for t in sys.argv[3:]:
        try:
            wide_w, high_w, channels_w, rows_w = read_png(folder / f"windows_{t}.png")
            wide_l, high_l, channels_l, rows_l = read_png(folder / f"linux_{t}.png")
        except (OSError, ValueError) as error:
            print(f"{t} s: cannot read a frame: {error}")
            failed = True
            continue
        if (wide_w, high_w, channels_w) != (wide_l, high_l, channels_l):
            print(f"{t} s: Windows frame {wide_w}x{high_w}, Linux frame {wide_l}x{high_l}")
            failed = True
            continue
        value = psnr(rows_w, rows_l)
        verdict = "ok" if value >= minimum else f"below {minimum} dB"
        print(f"{t} s: PSNR {value:.1f} dB {verdict}")
        failed |= value < minimum
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
