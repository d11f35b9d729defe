#!/usr/bin/env python3
"""Compares the output of two builds of the program, for changes that must
change none of it (a move of code between files, a build-system change).

    compare_programs.py OLD_PROGRAM NEW_PROGRAM [--size WxH]

Each program renders, from its own show directory (its data/ beside it):
  - one --shot frame in every scene, compared byte for byte as PNG files;
  - a one-second --render capture, compared byte for byte (the encoder is
    deterministic for the same frames and settings, so equal frames and sound
    give the same file);
  - a half-second --bench with --json, compared by its fields and frame times
    (the timings themselves differ from run to run).
Prints each comparison and exits 1 when any differs, 2 on a failed run.
"""
import json
import pathlib
import subprocess
import sys
import tempfile

# One time well inside each scene's window.
SCENE_TIMES = [20, 60, 110, 145, 190, 240, 300, 370]
CAPTURE = ("60", "61")
BENCH = ("60", "60.5")


def run(program, args, where):
    result = subprocess.run([program] + args, cwd=where, capture_output=True, text=True)
    if result.returncode != 0:
        print(f"{program} {' '.join(args)} failed ({result.returncode}):\n{result.stderr}", file=sys.stderr)
        sys.exit(2)


def render_all(program, folder, size):
    shots = []
    for t in SCENE_TIMES:
        shots += ["--shot", str(t), f"shot_{t}.png"]
    run(program, shots + ["--size", size], folder)
    run(program, ["--render", "clip.mp4", "--from", CAPTURE[0], "--to", CAPTURE[1], "--size", size], folder)
    run(program, ["--bench", "--from", BENCH[0], "--to", BENCH[1], "--json", "bench.json", "--size", size], folder)


def shape(value):
    """The JSON document with every number replaced by its type."""
    if isinstance(value, dict):
        return {key: shape(item) for key, item in value.items()}
    if isinstance(value, list):
        return [shape(item) for item in value]
    return type(value).__name__


def bench_matches(old_file, new_file):
    old = json.loads(old_file.read_text())
    new = json.loads(new_file.read_text())
    times = lambda doc: [(frame["t"], frame["scene"]) for frame in doc["frame_times"]]
    scenes = lambda doc: [(s["scene"], s["name"], s["frames"]) for s in doc["scenes"]]
    return shape(old) == shape(new) and times(old) == times(new) and scenes(old) == scenes(new)


def main():
    args = sys.argv[1:]
    size = "640x480"
    if len(args) == 4 and args[2] == "--size":
        size = args[3]
        args = args[:2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    old_program, new_program = (str(pathlib.Path(p).resolve()) for p in args)
    with tempfile.TemporaryDirectory() as scratch:
        old_dir, new_dir = pathlib.Path(scratch, "old"), pathlib.Path(scratch, "new")
        old_dir.mkdir()
        new_dir.mkdir()
        render_all(old_program, old_dir, size)
        render_all(new_program, new_dir, size)
        differ = 0
        for name in [f"shot_{t}.png" for t in SCENE_TIMES] + ["clip.mp4"]:
            same = (old_dir / name).read_bytes() == (new_dir / name).read_bytes()
            print(f"{'same   ' if same else 'DIFFERS'} {name}")
            differ += not same
        same = bench_matches(old_dir / "bench.json", new_dir / "bench.json")
        print(f"{'same   ' if same else 'DIFFERS'} bench.json (fields, frame times and scenes)")
        differ += not same
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
