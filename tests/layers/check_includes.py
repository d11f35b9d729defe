#!/usr/bin/env python3
"""Checks that every folder of the program includes only from itself and the
folders below it, so the layers read bottom-up:

    platform, core  <  assets  <  render  <  scenes  <  app

content/ is a build-time tool that may use core/, assets/ and render/.
Prints each offending include and exits 1 when there is one.
"""
import pathlib
import re
import sys

LEVEL = {"platform": 0, "core": 0, "assets": 1, "render": 2, "scenes": 3, "app": 4}
CONTENT_MAY_USE = {"content", "core", "assets", "render"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def allowed(source_folder, target_folder):
    if source_folder == "content":
        return target_folder in CONTENT_MAY_USE
    if target_folder not in LEVEL:
        return False
    if source_folder == target_folder:
        return True
    # platform/ and core/ share the floor but stay apart from each other.
    return LEVEL[target_folder] < LEVEL[source_folder]


def violations(root):
    found = []
    for folder in list(LEVEL) + ["content"]:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and not allowed(folder, match.group(1)):
                    found.append(f"{path.relative_to(root)}:{number}: {line.strip()}")
    return found


def self_test():
    """The checker itself: a tree with one include from each direction."""
    import tempfile
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for folder in list(LEVEL) + ["content"]:
            (root / folder).mkdir()
        (root / "render" / "down.cpp").write_text('#include "core/shared.h"\n#include "assets/x.h"\n')
        (root / "render" / "up.cpp").write_text('#include "render/a.h"\n#include "scenes/scenes.h"\n')
        (root / "core" / "side.cpp").write_text('#include "platform/clock.h"\n')
        (root / "content" / "tool.cpp").write_text('#include "render/a.h"\n#include "app/b.h"\n')
        found = violations(root)
        expected = ["content/tool.cpp:2", "core/side.cpp:1", "render/up.cpp:2"]
        got = sorted(line.split(": ")[0] for line in found)
        if got != expected:
            print(f"self-test: expected {expected}, got {got}", file=sys.stderr)
            return 1
    print("self-test passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    if not (root / "app").is_dir():
        print(f"no source tree at {root}", file=sys.stderr)
        return 2
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) reach a folder above their own", file=sys.stderr)
        return 1
    print("every folder includes only from itself and the folders below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
