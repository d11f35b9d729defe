#!/usr/bin/env python3
"""Writes the notices of the libraries a release carries inside its program.

    third_party_notices.py --output THIRD-PARTY.txt
        [--source SOURCE VERSION DIR]...   a library built from a source package
        [--installed PACKAGE]...           a piece of an installed Debian package

--source: DIR is the unpacked source package (or a copy of its notices laid
out the same way): its debian/copyright, the authors and licence of every
file as Debian records them, and the licence files at its top (LICENSE*,
COPYING*, COPYRIGHT*, README.ijg).
--installed: an installed package (the cross compiler's runtime, linked into
the program), whose notice is /usr/share/doc/PACKAGE/copyright; its version
is asked of dpkg.

For each library the file gives its name and version, the copyright lines,
then each notice file whole. Licences that a notice names only by its path in
/usr/share/common-licenses (GPL-3, Artistic, ...) follow at the end, whole.
A library without a notice, or a licence named but not found, stops the
script with status 1: a release must not go out without it.
Python's standard library only.
"""
import argparse
import pathlib
import re
import subprocess
import sys

COMMON_LICENSES = pathlib.Path("/usr/share/common-licenses")
LICENCE_FILE = re.compile(r"^(licen[cs]e|copying|copyright|readme\.ijg)", re.IGNORECASE)
COMMON_LICENSE_REFERENCE = re.compile(r"/usr/share/common-licenses/([A-Za-z0-9][A-Za-z0-9.+_-]*[A-Za-z0-9+])")
RULE = "=" * 78


class MissingNotice(Exception):
    """A library or licence whose text cannot be found."""


def read_text(path):
    """A notice file's text; Latin-1 where it is not UTF-8 (old notices are)."""
    data = path.read_bytes()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("latin-1")
    return text.replace("\r\n", "\n").rstrip("\n") + "\n"


def field(text, name):
    """The first value of a machine-readable copyright field (first line only)."""
    match = re.search(rf"(?mi)^{re.escape(name)}:[ \t]*(.*)$", text)
    return match.group(1).strip() if match else ""


def copyright_lines(text):
    """The holders a notice names: every Copyright: field of a machine-readable
    file with its continuation lines, or else every line that says Copyright."""
    lines = []
    fields = re.findall(r"(?mi)^Copyright:[ \t]*(.*(?:\n[ \t]+.*)*)", text)
    if fields:
        for value in fields:
            for line in value.split("\n"):
                line = line.strip()
                if line and line != ".":
                    lines.append(line)
    else:
        lines = [line.strip() for line in text.splitlines() if re.search(r"copyright|\(c\)|©", line, re.I)]
    unique = []
    for line in lines:
        if line not in unique:
            unique.append(line)
    return unique


class Library:
    """One library's notice: a title, a version, where it came from, files."""

    def __init__(self, title, version, origin, files):
        self.title, self.version, self.origin, self.files = title, version, origin, files

    def texts(self):
        return [(name, read_text(path)) for name, path in self.files]


def from_source(source, version, directory):
    directory = pathlib.Path(directory)
    copyright_file = directory / "debian" / "copyright"
    if not copyright_file.is_file():
        raise MissingNotice(f"{source} {version}: no debian/copyright in {directory}")
    files = [("debian/copyright", copyright_file)]
    files += [(path.name, path) for path in sorted(directory.iterdir())
              if path.is_file() and LICENCE_FILE.match(path.name)]
    title = field(read_text(copyright_file), "Upstream-Name") or source
    return Library(title, version, f"Debian source package {source}, version {version}", files)


def from_installed(package):
    query = subprocess.run(["dpkg-query", "-W", "-f=${Version}\t${source:Package}\t${binary:Summary}", package],
                           capture_output=True, text=True)
    if query.returncode != 0 or not query.stdout:
        raise MissingNotice(f"{package}: not installed (dpkg-query: {query.stderr.strip()})")
    version, source, summary = query.stdout.split("\t", 2)
    copyright_file = pathlib.Path("/usr/share/doc", package, "copyright")
    if not copyright_file.is_file():
        raise MissingNotice(f"{package}: no {copyright_file}")
    return Library(f"{summary.strip()} ({package})", version,
                   f"Debian package {package}, version {version} (source {source})",
                   [(str(copyright_file), copyright_file)])


def referenced_licences(texts):
    """The names of /usr/share/common-licenses files the texts refer to, in order."""
    names = []
    for text in texts:
        for name in COMMON_LICENSE_REFERENCE.findall(text):
            if name not in names:
                names.append(name)
    return names


def heading(title):
    return f"{RULE}\n{title}\n{RULE}\n"


def notices(libraries):
    """The whole THIRD-PARTY.txt."""
    out = ["Third-party software inside this program\n",
           "========================================\n\n",
           "The program carries the libraries below inside it (linked statically).\n"
           "Each one's notice follows: its name and version, the copyright lines, and\n"
           "the licence and copyright files of the source it was built from, whole.\n"
           "The compiler's runtime pieces that a program links (for a Windows program:\n"
           "libgcc, libstdc++, winpthreads and the MinGW-w64 CRT's startup code) are\n"
           "listed by the Debian package that holds them. Licences that those files\n"
           "name by a path in /usr/share/common-licenses follow at the end.\n\n"]
    for number, library in enumerate(libraries, 1):
        out.append(f"  {number}. {library.title} {library.version}\n")
    all_texts = []
    for number, library in enumerate(libraries, 1):
        texts = library.texts()
        all_texts += [text for _, text in texts]
        out.append("\n\n" + heading(f"{number}. {library.title} {library.version}"))
        out.append(f"From: {library.origin}\n\nCopyright lines:\n")
        holders = [line for _, text in texts for line in copyright_lines(text)]
        out += [f"  {line}\n" for line in dict.fromkeys(holders)] or ["  (none stated)\n"]
        for name, text in texts:
            out.append(f"\n----- {name} -----\n\n{text}")
    # Some names are links to others (GPL to GPL-3): each text once, under
    # every name that leads to it.
    names_of = {}
    for name in referenced_licences(all_texts):
        path = COMMON_LICENSES / name
        if not path.is_file():
            raise MissingNotice(f"a notice names {path}, which this machine does not have (Debian: base-files)")
        names_of.setdefault(path.resolve(), []).append(str(path))
    for real, names in names_of.items():
        out.append("\n\n" + heading("Licence text: " + ", ".join(names)) + "\n" + read_text(real))
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--output", required=True)
    parser.add_argument("--source", nargs=3, action="append", default=[], metavar=("SOURCE", "VERSION", "DIR"))
    parser.add_argument("--installed", action="append", default=[], metavar="PACKAGE")
    arguments = parser.parse_args()
    if not arguments.source and not arguments.installed:
        parser.error("name at least one --source or --installed library")
    try:
        libraries = [from_source(*entry) for entry in arguments.source]
        libraries += [from_installed(package) for package in arguments.installed]
        text = notices(libraries)
        # Written whole or not at all: a release is never made with half a file.
        output = pathlib.Path(arguments.output)
        partial = output.with_name(output.name + ".partial")
        partial.write_text(text, encoding="utf-8")
        partial.replace(output)
    except (MissingNotice, OSError) as problem:
        print(f"third_party_notices: {problem}", file=sys.stderr)
        return 1
    print(f"third_party_notices: {output}: {len(libraries)} libraries, {len(text)} characters", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
