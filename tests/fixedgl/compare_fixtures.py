#!/usr/bin/env python3
"""Holds each fixture drawn through the fixedgl layer on OpenGL ES against
the same fixture drawn by the system's OpenGL 1.1.

    compare_fixtures.py GL_PROGRAM ES_PROGRAM MIN_PSNR MAX_PSNR_WITHOUT

For every fixture the programs list: the ES picture must be within MIN_PSNR
dB of the GL one, and the GL picture drawn without the fixture's state must
be further than MAX_PSNR_WITHOUT dB from it, so that a layer ignoring the
state would fail the first check. Prints a line per fixture; exits 1 when
any fails.
"""
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from check_frame import psnr, read_png  # noqa: E402


def draw(program, name, out, *extra):
    result = subprocess.run([program, name, str(out), *extra], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{pathlib.Path(program).name} {name} {' '.join(extra)} failed: {result.stderr.strip()}")
    return read_png(out)[3]


def main():
    gl_program, es_program = sys.argv[1], sys.argv[2]
    minimum, most_without = float(sys.argv[3]), float(sys.argv[4])
    names = subprocess.run([gl_program, "--list"], capture_output=True, text=True, check=True).stdout.split()
    if not names:
        print("no fixtures listed")
        return 1
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        for name in names:
            try:
                gl = draw(gl_program, name, folder / f"{name}_gl.png")
                es = draw(es_program, name, folder / f"{name}_es.png")
                without = draw(gl_program, name, folder / f"{name}_without.png", "--without")
            except (RuntimeError, ValueError, OSError) as error:
                print(f"{name}: {error}")
                failed = True
                continue
            through_layer = psnr(gl, es)
            state_shows = psnr(gl, without)
            ok = through_layer >= minimum and state_shows <= most_without
            print(f"{name}: ES vs GL {through_layer:.1f} dB, GL without its state {state_shows:.1f} dB"
                  f" {'ok' if ok else 'FAILED'}")
            failed |= not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
