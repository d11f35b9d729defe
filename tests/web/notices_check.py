#!/usr/bin/env python3
"""Checks that the web release carries the notice of every library inside
its program.

    notices_check.py STAGE WEB_LIBS_SCRIPT

The libraries are the ones WEB_LIBS_SCRIPT builds (its libraries=(NAME:DEV
...) list), each known by the source package of its -dev package, plus
Emscripten's runtime. STAGE/THIRD-PARTY.txt must hold a section for each,
with its copyright lines, and libjpeg-turbo's must give the Independent JPEG
Group its credit. Exits 1, naming what is missing.
"""
import pathlib
import re
import subprocess
import sys


def built_sources(script):
    """The source packages of the libraries the script builds."""
    match = re.search(r"^libraries=\(([^)]*)\)", script.read_text(), re.MULTILINE)
    if not match:
        raise SystemExit(f"{script}: no libraries=(...) list")
    sources = []
    for entry in match.group(1).split():
        dev = entry.split(":", 1)[1]
        source = subprocess.run(["dpkg-query", "-W", "-f=${source:Package}", dev],
                                capture_output=True, text=True, check=True).stdout.strip()
        sources.append(source)
    return sources + ["emscripten"]


def sections(text):
    """Each numbered section's source package and body."""
    parts = re.split(r"(?m)^={78}\n\d+\. .*\n={78}\n", text)
    found = {}
    for body in parts[1:]:
        source = re.search(r"\(source ([^)]+)\)", body.splitlines()[0])
        if source:
            found[source.group(1)] = body
    return found


def main():
    stage, script = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    notices = stage / "THIRD-PARTY.txt"
    if not notices.is_file():
        print(f"{notices} is missing")
        return 1
    found = sections(notices.read_text())
    missing = []
    for source in built_sources(script):
        body = found.get(source)
        if body is None or "Copyright lines:" not in body:
            missing.append(f"no notice for {source}")
    jpeg = found.get("libjpeg-turbo", "")
    if "Independent JPEG Group" not in jpeg:
        missing.append("libjpeg-turbo's notice lacks the Independent JPEG Group's credit")
    for line in missing:
        print(line)
    if not missing:
        print(f"{notices.name}: a notice for each of {', '.join(sorted(found))}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
