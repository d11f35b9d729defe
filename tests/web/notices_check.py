#!/usr/bin/env python3
"""Checks that the web release carries the notice of every library inside
its program.

    notices_check.py STAGE WEB_LIBS_SCRIPT

The libraries are the ones WEB_LIBS_SCRIPT builds (its libraries=(NAME:DEV
...) list), each known by the source package of its -dev package, plus
Emscripten's runtime. STAGE/THIRD-PARTY.txt must hold a section for each,
with its copyright lines and the package's notice
(/usr/share/doc/PACKAGE/copyright, PACKAGE named in the section) word for
word; every licence of /usr/share/common-licenses that a notice names must
follow whole; and libjpeg-turbo's must give the Independent JPEG Group its
credit. The check is first proved on copies of the file with one library's
section, one notice line or one licence text taken out or changed, each of
which it must refuse. Exits 1, naming what is missing.
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from third_party_notices import COMMON_LICENSE_REFERENCE, read_text  # noqa: E402
import subprocess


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


def notice_of(body):
    """The installed package a section's notice comes from, and that notice's text."""
    package = re.match(r"From: Debian package (\S+), ", body)
    if not package:
        return None, None
    path = pathlib.Path("/usr/share/doc", package.group(1), "copyright")
    return package.group(1), (read_text(path) if path.is_file() else None)


def faults_in(text, sources):
    found = sections(text)
    missing = []
    for source in sources:
        body = found.get(source)
        if body is None or "Copyright lines:" not in body:
            missing.append(f"no notice for {source}")
            continue
        package, notice = notice_of(body)
        if notice is None:
            missing.append(f"{source}: its section names no installed package's notice")
        elif notice.rstrip("\n") not in body:
            missing.append(f"{source}: /usr/share/doc/{package}/copyright is not in its section word for word")
    jpeg = found.get("libjpeg-turbo", "")
    if "Independent JPEG Group" not in jpeg:
        missing.append("libjpeg-turbo's notice lacks the Independent JPEG Group's credit")
    licence_sections = re.findall(r"(?m)^={78}\nLicence text: ([^\n]*)\n={78}\n\n(.*?)(?=\n\n={78}\n|\Z)", text, re.S)
    given = {}
    for names, body in licence_sections:
        for name in COMMON_LICENSE_REFERENCE.findall(names):
            given[name] = body
    for name in sorted(set(COMMON_LICENSE_REFERENCE.findall(text))):
        licence = pathlib.Path("/usr/share/common-licenses", name)
        if name not in given:
            missing.append(f"the notices name {licence}, whose text is not included")
        elif licence.is_file() and read_text(licence.resolve()).rstrip("\n") != given[name].rstrip("\n"):
            missing.append(f"the text given for {licence} is not that licence's")
    return missing


def prove_checker(text, sources):
    """Broken copies of the file the check must refuse."""
    found = sections(text)
    first = found[sources[0]]
    _, notice = notice_of(first)
    line = next(l for l in notice.splitlines() if l.strip() and "Copyright" in l) if notice else None
    licence = re.search(r"(?m)^={78}\nLicence text: .*\n={78}\n\n(.+)$", text)
    broken = [("a library's section taken out", text.replace(first, "\n", 1))]
    if line:
        broken.append(("a notice's copyright line changed", text.replace(line, line + " and others", 1)))
    if licence:
        broken.append(("a licence's text changed", text.replace(licence.group(1), licence.group(1) + " (changed)", 1)))
    faults = []
    for what, copy in broken:
        if copy == text:
            faults.append(f"self-check: {what}: the copy is unchanged")
        elif not faults_in(copy, sources):
            faults.append(f"self-check: the check accepts the notices with {what}")
    return faults


def main():
    stage, script = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    notices = stage / "THIRD-PARTY.txt"
    if not notices.is_file():
        print(f"{notices} is missing")
        return 1
    text = notices.read_text()
    sources = built_sources(script)
    missing = faults_in(text, sources) or prove_checker(text, sources)
    for line in missing:
        print(line)
    if not missing:
        print(f"{notices.name}: a notice for each of {', '.join(sorted(sections(text)))}, word for word; "
              "the check refuses each broken copy")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
