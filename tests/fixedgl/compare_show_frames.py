#!/usr/bin/env python3
"""Holds the ES program's frames of the show against the GL 1.1 program's.

    compare_show_frames.py GL_PROGRAM ES_PROGRAM SHOW_DIR MIN_PSNR T...

Both programs render --shot at every time T (one process each, from SHOW_DIR,
which holds data/), and each pair of frames must agree to at least MIN_PSNR
dB. Prints each time's PSNR; exits 1 when any is below or a run fails.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from check_frame import psnr, read_png  # noqa: E402


def render(program, times, folder, tag, show_dir):
    shots = []
    for t in times:
        shots += ["--shot", t, str(folder / f"{tag}_{t}.png")]
    environment = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    result = subprocess.run([program] + shots, cwd=show_dir, capture_output=True, text=True, env=environment)
    if result.returncode != 0:
        print(f"{pathlib.Path(program).name} failed ({result.returncode}):\n{result.stderr}")
        return False
    return True


def main():
    gl_program, es_program, show_dir = sys.argv[1:4]
    minimum = float(sys.argv[4])
    times = sys.argv[5:]
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        if not render(gl_program, times, folder, "gl", show_dir) or \
           not render(es_program, times, folder, "es", show_dir):
            return 1
        failed = False
        for t in times:
            gl = read_png(folder / f"gl_{t}.png")
            es = read_png(folder / f"es_{t}.png")
            if gl[:3] != es[:3]:
                print(f"{t} s: frames of different sizes")
                failed = True
                continue
            value = psnr(gl[3], es[3])
            ok = value >= minimum
            print(f"{t} s: PSNR {value:.1f} dB {'ok' if ok else f'below {minimum} dB'}")
            failed |= not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
