#!/usr/bin/env python3
"""Checks that the web release carries the notice of everything linked into
its program, and of nothing else.

    notices_check.py STAGE LIBRARY_PREFIX LINK_COMMAND COPYRIGHT_IN

LINK_COMMAND is the file that holds the command which linked velmorrow.wasm
(CMake's link.txt of the web build); LIBRARY_PREFIX the web libraries'
prefix it linked from (scripts/web-libs.sh), whose velmorrow-web-libs.txt
names the archives of each source package and its built version.
STAGE/THIRD-PARTY.txt must hold:
- for each source package whose archive the link command names, a section
  naming it and its built version, with its debian/copyright and upstream
  licence files (LICENSE.md, README.ijg, ...) word for word; libjpeg-turbo's
  gives the Independent JPEG Group its credit;
- no section of a source package whose archives are not linked;
- Emscripten's runtime (libc, libc++, compiler-rt), which every wasm links;
- the DejaVu glyphs of the pictures' lettering, with the Bitstream Vera
  licence as the Debian package's copyright (COPYRIGHT_IN) gives it.
An archive from the prefix that no library of the record claims is a fault.
The check is first proved on copies with a section taken out, which it must
refuse. Prints each fault and exits 1 when there is one.
"""
import os
import pathlib
import re
import shlex
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from release_notices import (lettering_faults, library_faults, recorded_libraries, sections,  # noqa: E402
                             without_section)

RECORD = "velmorrow-web-libs.txt"


def link_words(path, directory):
    """The words of a link command, with its @response files read in."""
    words = []
    for word in shlex.split(path.read_text()):
        if word.startswith("@"):
            words += link_words(directory / word[1:], directory)
        else:
            words.append(word)
    return words


def linked_archives(link_command, prefix):
    """The archives under PREFIX that the link command names, relative to it.
    CMake runs the command in the build folder, two above link.txt's folder."""
    directory = link_command.resolve().parents[2]
    linked = set()
    for word in link_words(link_command, directory):
        if word.endswith(".a"):
            path = pathlib.Path(os.path.realpath(directory / word))
            try:
                linked.add(str(path.relative_to(os.path.realpath(prefix))))
            except ValueError:
                pass
    return linked


def faults_in(text, prefix, linked, copyright_in):
    libraries = recorded_libraries(prefix, RECORD)
    claimed = {archive for _, _, archives in libraries for archive in archives}
    found = [f"velmorrow.wasm links {archive} of the prefix, which no library of {RECORD} claims"
             for archive in sorted(linked - claimed)]
    used = [lib for lib in libraries if set(lib[2]) & linked]
    unused = [lib for lib in libraries if not set(lib[2]) & linked]
    if not used:
        found.append(f"velmorrow.wasm links no archive of {prefix}")
    found += library_faults(text, prefix, used)
    by_heading = sections(text)
    for source, built, _ in unused:
        if any(body.startswith(f"From: Debian source package {source},") for body in by_heading.values()):
            found.append(f"a notice of {source}, which velmorrow.wasm does not link")
    if not any(body.startswith("From: Debian package emscripten,") for body in by_heading.values()):
        found.append("no notice of Emscripten's runtime")
    jpeg = [body for body in by_heading.values() if body.startswith("From: Debian source package libjpeg-turbo,")]
    if jpeg and "Independent JPEG Group" not in jpeg[0]:
        found.append("libjpeg-turbo's notice lacks the Independent JPEG Group's credit")
    found += lettering_faults(text, copyright_in)
    return found


def prove_checker(text, prefix, linked, copyright_in):
    """Faults of the checker itself: broken copies of the file it accepts."""
    headings = list(sections(text))
    broken = [(f"the section '{heading}' removed", without_section(text, heading))
              for heading in headings if not heading.startswith("Licence text: ")]
    faults = []
    for what, copy in broken:
        if copy == text:
            faults.append(f"self-check: {what}: the copy is unchanged")
        elif not faults_in(copy, prefix, linked, copyright_in):
            faults.append(f"self-check: the check accepts the notices with {what}")
    return faults


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    stage, prefix, link_command, copyright_in = (pathlib.Path(arg) for arg in sys.argv[1:])
    notices = stage / "THIRD-PARTY.txt"
    for needed in (notices, prefix / RECORD, link_command):
        if not needed.is_file():
            print(f"{needed} is missing")
            return 1
    text = notices.read_text(encoding="utf-8")
    linked = linked_archives(link_command, prefix)
    faults = faults_in(text, prefix, linked, copyright_in) or prove_checker(text, prefix, linked, copyright_in)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{notices.name}: the notices of {', '.join(sorted(linked))}, Emscripten's runtime and the "
              "lettering's DejaVu glyphs, as linked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
