#!/usr/bin/env python3
"""Checks that the Windows release carries the notice of every library
inside its program.

    notices_in_zip.py ZIP LIBRARY_PREFIX COPYRIGHT_IN

LIBRARY_PREFIX is the cross build's prefix (scripts/windows-libs.sh); its
velmorrow-windows-libs.txt lists the source packages the key covers and the
version of each that was built, and the cross compiler's version. The zip's
THIRD-PARTY.txt must hold, for each library, a section naming its source
package and built version with that source's debian/copyright and licence
files word for word; the sections of the compiler's runtime
(gcc-mingw-w64-x86-64-posix-runtime at the compiler's version) and of the
MinGW-w64 runtime (mingw-w64-x86-64-dev); the notice of the DejaVu glyphs
the pictures' lettering is drawn from, with the Bitstream Vera licence as
the Debian package's copyright (COPYRIGHT_IN, packaging/copyright.in) gives
it; and every licence of /usr/share/common-licenses that a notice names.
The check is first proved on copies of the file with one library's section,
one notice's text, the lettering's notice or one licence taken out, each of
which it must refuse.
Prints each fault and exits 1 when there is one.
"""
import pathlib
import re
import sys
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from release_notices import (lettering_faults, library_faults, notice_text, recorded_libraries,  # noqa: E402
                             sections, without_section)

COMMON_LICENSE_REFERENCE = re.compile(r"/usr/share/common-licenses/([A-Za-z0-9][A-Za-z0-9.+_-]*[A-Za-z0-9+])")
COMPILER = "g++-mingw-w64-x86-64-posix"
RUNTIME_PACKAGES = {"gcc-mingw-w64-x86-64-posix-runtime": COMPILER, "mingw-w64-x86-64-dev": None}


def key_contents(prefix):
    """[(source, built version)] of the libraries, and the compiler's version."""
    libraries, compiler_version = [], None
    for line in (prefix / "velmorrow-windows-libs.txt").read_text().splitlines():
        if line.startswith("# the cache key"):
            break
        if line and not line.startswith("#"):
            source, built = line.split()[:2]
            libraries.append((source, built))
    for line in (prefix / "velmorrow-windows-libs.txt").read_text().splitlines():
        if line.startswith(COMPILER + " "):
            compiler_version = line.split()[1]
    return libraries, compiler_version


def faults_in(text, prefix, copyright_in):
    libraries, compiler_version = key_contents(prefix)
    if not libraries:
        return [f"{prefix}/velmorrow-windows-libs.txt lists no library"]
    by_heading = sections(text)
    found = library_faults(text, prefix, recorded_libraries(prefix, "velmorrow-windows-libs.txt"))
    found += lettering_faults(text, copyright_in)
    for package, version_from in RUNTIME_PACKAGES.items():
        origin = re.compile(rf"From: Debian package {re.escape(package)}, version (\S+) ")
        versions = [m.group(1) for body in by_heading.values() for m in [origin.match(body)] if m]
        if not versions:
            found.append(f"no notice of the runtime in {package}")
        elif version_from and compiler_version and versions[0] != compiler_version:
            found.append(f"{package}'s notice is of version {versions[0]}, the compiler is {compiler_version}")
    named = set(COMMON_LICENSE_REFERENCE.findall(text))
    given = {name for heading in by_heading if heading.startswith("Licence text: ")
             for name in COMMON_LICENSE_REFERENCE.findall(heading)}
    for name in sorted(named - given):
        found.append(f"the notices name /usr/share/common-licenses/{name}, whose text is not included")
    return found


def prove_checker(text, prefix, copyright_in):
    """Faults of the checker itself: broken copies of the file it accepts."""
    libraries, _ = key_contents(prefix)
    headings = list(sections(text))
    broken = []
    first_library = next(h for h in headings if sections(text)[h].startswith(
        f"From: Debian source package {libraries[0][0]},"))
    broken.append(("a library's section removed", without_section(text, first_library)))
    runtime = next(h for h in headings if "(gcc-mingw-w64-x86-64-posix-runtime)" in h)
    broken.append(("the compiler runtime's section removed", without_section(text, runtime)))
    lettering = next(h for h in headings if "DejaVu fonts" in h)
    broken.append(("the lettering's section removed", without_section(text, lettering)))
    licence = next((h for h in headings if h.startswith("Licence text: ")), None)
    if licence:
        broken.append(("a licence text removed", without_section(text, licence)))
    notice_line = next(line for line in notice_text(prefix / "share" / "notices" / libraries[-1][0] / "debian" /
                                                    "copyright").splitlines() if line.startswith("Copyright:"))
    broken.append(("a copyright line changed", text.replace(notice_line, notice_line + " and others", 1)))
    faults = []
    for what, copy in broken:
        if copy == text:
            faults.append(f"self-check: {what}: the copy is unchanged")
        elif not faults_in(copy, prefix, copyright_in):
            faults.append(f"self-check: the check accepts the notices with {what}")
    return faults


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    zip_path, prefix, copyright_in = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    if not sys.argv[2] or not (prefix / "velmorrow-windows-libs.txt").is_file():
        print(f"no library prefix of the cross build at '{sys.argv[2]}' (scripts/windows.sh records it)")
        return 1
    with zipfile.ZipFile(zip_path) as archive:
        names = [n for n in archive.namelist() if n.endswith("/THIRD-PARTY.txt") and n.count("/") == 1]
        if not names:
            print(f"{zip_path.name} has no THIRD-PARTY.txt beside the program")
            return 1
        text = archive.read(names[0]).decode("utf-8").replace("\r\n", "\n")
    faults = faults_in(text, prefix, copyright_in) or prove_checker(text, prefix, copyright_in)
    for fault in faults:
        print(fault)
    if not faults:
        libraries, _ = key_contents(prefix)
        print(f"{names[0]}: the notices of {len(libraries)} libraries, the MinGW-w64 runtime and the lettering's "
              "DejaVu glyphs, as built")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
