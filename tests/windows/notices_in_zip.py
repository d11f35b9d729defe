#!/usr/bin/env python3
"""Checks that the Windows release carries the notice of every library
inside its program.

    notices_in_zip.py ZIP LIBRARY_PREFIX

LIBRARY_PREFIX is the cross build's prefix (scripts/windows-libs.sh); its
velmorrow-windows-libs.txt lists the source packages the key covers and the
version of each that was built, and the cross compiler's version. The zip's
THIRD-PARTY.txt must hold, for each library, a section naming its source
package and built version with that source's debian/copyright and licence
files word for word; the sections of the compiler's runtime
(gcc-mingw-w64-x86-64-posix-runtime at the compiler's version) and of the
MinGW-w64 runtime (mingw-w64-x86-64-dev); and every licence of
/usr/share/common-licenses that a notice names.
The check is first proved on copies of the file with one library's section,
one notice's text or one licence taken out, each of which it must refuse.
Prints each fault and exits 1 when there is one.
"""
import pathlib
import re
import sys
import zipfile

RULE = "=" * 78
COMMON_LICENSE_REFERENCE = re.compile(r"/usr/share/common-licenses/([A-Za-z0-9][A-Za-z0-9.+_-]*[A-Za-z0-9+])")
COMPILER = "g++-mingw-w64-x86-64-posix"
RUNTIME_PACKAGES = {"gcc-mingw-w64-x86-64-posix-runtime": COMPILER, "mingw-w64-x86-64-dev": None}


def notice_text(path):
    """A notice file's text as the notices carry it: UTF-8 (Latin-1 where it
    is not), LF line ends, no trailing empty lines."""
    data = path.read_bytes()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("latin-1")
    return text.replace("\r\n", "\n").rstrip("\n")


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


def sections(text):
    """{heading: body} of the notices file's sections."""
    parts = re.split(rf"\n{RULE}\n(.+)\n{RULE}\n", "\n" + text)
    return dict(zip(parts[1::2], parts[2::2]))


def faults_in(text, prefix):
    libraries, compiler_version = key_contents(prefix)
    found = []
    if not libraries:
        return [f"{prefix}/velmorrow-windows-libs.txt lists no library"]
    by_heading = sections(text)
    for source, built in libraries:
        origin = f"From: Debian source package {source}, version {built}\n"
        matching = [body for body in by_heading.values() if body.startswith(origin)]
        if not matching:
            found.append(f"no notice of {source} {built}")
            continue
        notices = prefix / "share" / "notices" / source
        files = [notices / "debian" / "copyright"] + sorted(p for p in notices.iterdir() if p.is_file())
        for path in files:
            notice = notice_text(path)
            if notice not in matching[0]:
                found.append(f"{source}: its {path.relative_to(notices)} is not in its notice word for word")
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


def without_section(text, start):
    """The text with the section whose heading begins with `start` cut out."""
    return re.sub(rf"\n{RULE}\n{re.escape(start)}.*?(?=\n{RULE}\n|\Z)", "", text, count=1, flags=re.S)


def prove_checker(text, prefix):
    """Faults of the checker itself: broken copies of the file it accepts."""
    libraries, _ = key_contents(prefix)
    headings = list(sections(text))
    broken = []
    first_library = next(h for h in headings if sections(text)[h].startswith(
        f"From: Debian source package {libraries[0][0]},"))
    broken.append(("a library's section removed", without_section(text, first_library)))
    runtime = next(h for h in headings if "(gcc-mingw-w64-x86-64-posix-runtime)" in h)
    broken.append(("the compiler runtime's section removed", without_section(text, runtime)))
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
        elif not faults_in(copy, prefix):
            faults.append(f"self-check: the check accepts the notices with {what}")
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    zip_path, prefix = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    if not sys.argv[2] or not (prefix / "velmorrow-windows-libs.txt").is_file():
        print(f"no library prefix of the cross build at '{sys.argv[2]}' (scripts/windows.sh records it)")
        return 1
    with zipfile.ZipFile(zip_path) as archive:
        names = [n for n in archive.namelist() if n.endswith("/THIRD-PARTY.txt") and n.count("/") == 1]
        if not names:
            print(f"{zip_path.name} has no THIRD-PARTY.txt beside the program")
            return 1
        text = archive.read(names[0]).decode("utf-8").replace("\r\n", "\n")
    faults = faults_in(text, prefix) or prove_checker(text, prefix)
    for fault in faults:
        print(fault)
    if not faults:
        libraries, _ = key_contents(prefix)
        print(f"{names[0]}: the notices of {len(libraries)} libraries and the MinGW-w64 runtime, as built")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
