#!/usr/bin/env python3
"""Writes the notices of the libraries a release carries inside its program.

    third_party_notices.py --output THIRD-PARTY.txt
        [--source SOURCE VERSION DIR]...   a library built from a source package
        [--installed PACKAGE]...           a piece of an installed Debian package
        [--lettering COPYRIGHT]            the fonts the pictures' lettering is drawn from

--source: DIR is the unpacked source package (or a copy of its notices laid
out the same way): its debian/copyright, the authors and licence of every
file as Debian records them, and the licence files at its top (LICENSE*,
COPYING*, COPYRIGHT*, README.ijg).
--installed: an installed package (the cross compiler's runtime, linked into
the program), whose notice is /usr/share/doc/PACKAGE/copyright; its version
is asked of dpkg.

--lettering: the Debian package's copyright file (packaging/copyright.in):
its paragraph for the pictures whose lettering is drawn from the DejaVu
fonts' glyphs (the one under Bitstream-Vera), and that licence's text, as
the package gives them; its version is that of fonts-dejavu-core.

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

    def holders(self):
        return [line for _, text in self.texts() for line in copyright_lines(text)]


class Lettering(Library):
    """The notice of the glyphs in the pictures' lettering: texts, not files."""

    def __init__(self, version, origin, holders, texts):
        super().__init__("DejaVu fonts (the lettering of the pictures)", version, origin, [])
        self.given_holders, self.given = holders, texts

    def texts(self):
        return self.given

    def holders(self):
        return self.given_holders


def paragraphs(text):
    """The paragraphs of a machine-readable copyright file, as field maps of
    their first line's value and the continuation lines."""
    result = []
    for block in re.split(r"\n[ \t]*\n", text.strip("\n")):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name].append(line)
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = [value.strip()]
        result.append(fields)
    return result


def unfold(lines):
    """A field's continuation lines as plain text: the leading space off, a
    lone '.' an empty line."""
    return "\n".join("" if line.strip() == "." else line[1:] for line in lines).strip("\n") + "\n"


def from_lettering(copyright_path):
    text = read_text(pathlib.Path(copyright_path))
    pictures = [p for p in paragraphs(text) if "Files" in p and "Bitstream-Vera" in p.get("License", [""])[0]]
    licence = [p for p in paragraphs(text) if "Files" not in p and p.get("License", [""])[0] == "Bitstream-Vera"]
    if not pictures or not licence or len(licence[0]["License"]) < 2:
        raise MissingNotice(f"{copyright_path}: no paragraph of pictures under Bitstream-Vera with that licence's text")
    paragraph = pictures[0]
    # The project's own holders are a placeholder in the template: the glyphs' are the rest.
    holders = [line.strip() for line in [paragraph["Copyright"][0]] + paragraph["Copyright"][1:]
               if line.strip() and "@" not in line]
    notice = ("Copyright: " + "\n ".join(holders) + "\n" + "License: " + paragraph["License"][0] + "\n" +
              "Comment:\n" + unfold([" " + line for line in paragraph.get("Comment", [])[:1]] +
                                    paragraph.get("Comment", [])[1:]))
    query = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "fonts-dejavu-core"], capture_output=True, text=True)
    if query.returncode != 0 or not query.stdout:
        raise MissingNotice("fonts-dejavu-core: not installed, and the lettering is drawn from it")
    return Lettering(query.stdout, f"the glyphs of Debian's fonts-dejavu-core and fonts-dejavu-extra, version "
                     f"{query.stdout}, drawn into the pictures by the content generator", holders,
                     [("the pictures' notice (as in the Debian package's copyright)", notice),
                      ("Bitstream-Vera", unfold(licence[0]["License"][1:]))])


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
           "name by a path in /usr/share/common-licenses follow at the end.\n"
           "The lettering in the program's pictures is drawn from the DejaVu fonts'\n"
           "glyphs (Bitstream Vera): their notice is listed among the libraries.\n\n"]
    for number, library in enumerate(libraries, 1):
        out.append(f"  {number}. {library.title} {library.version}\n")
    all_texts = []
    for number, library in enumerate(libraries, 1):
        texts = library.texts()
        all_texts += [text for _, text in texts]
        out.append("\n\n" + heading(f"{number}. {library.title} {library.version}"))
        out.append(f"From: {library.origin}\n\nCopyright lines:\n")
        holders = library.holders()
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
    parser.add_argument("--lettering", metavar="COPYRIGHT")
    arguments = parser.parse_args()
    if not arguments.source and not arguments.installed:
        parser.error("name at least one --source or --installed library")
    try:
        libraries = [from_source(*entry) for entry in arguments.source]
        libraries += [from_installed(package) for package in arguments.installed]
        if arguments.lettering:
            libraries.append(from_lettering(arguments.lettering))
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
