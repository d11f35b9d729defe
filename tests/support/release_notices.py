"""What a release's THIRD-PARTY.txt must hold, shared by the Windows and web
releases' checks (tests/windows/notices_in_zip.py, tests/web/notices_check.py).

A library prefix (scripts/windows-libs.sh, scripts/web-libs.sh) records the
libraries it holds, one a line before "# the cache key":
    SOURCE BUILT-VERSION (VERSION-OF-THE-LINUX-BUILD) ARCHIVE...
and keeps each one's notices in share/notices/SOURCE/.
"""
import pathlib
import re

RULE = "=" * 78


def notice_text(path):
    """A notice file's text as the notices carry it: UTF-8 (Latin-1 where it
    is not), LF line ends, no trailing empty lines."""
    data = pathlib.Path(path).read_bytes()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("latin-1")
    return text.replace("\r\n", "\n").rstrip("\n")


def sections(text):
    """{heading: body} of the notices file's sections."""
    parts = re.split(rf"\n{RULE}\n(.+)\n{RULE}\n", "\n" + text)
    return dict(zip(parts[1::2], parts[2::2]))


def recorded_libraries(prefix, record):
    """[(source, built version, [archives])] of the prefix's record."""
    libraries = []
    for line in (pathlib.Path(prefix) / record).read_text().splitlines():
        if line.startswith("# the cache key"):
            break
        if line and not line.startswith("#"):
            fields = line.split()
            libraries.append((fields[0], fields[1], [f for f in fields[2:] if not f.startswith("(")]))
    return libraries


def library_faults(text, prefix, libraries):
    """Each library's section names its source package and built version and
    carries every notice file of that source word for word."""
    found = []
    by_heading = sections(text)
    for source, built, _ in libraries:
        origin = f"From: Debian source package {source}, version {built}\n"
        matching = [body for body in by_heading.values() if body.startswith(origin)]
        if not matching:
            found.append(f"no notice of {source} {built}")
            continue
        notices = pathlib.Path(prefix) / "share" / "notices" / source
        files = [notices / "debian" / "copyright"] + sorted(p for p in notices.iterdir() if p.is_file())
        for path in files:
            if notice_text(path) not in matching[0]:
                found.append(f"{source}: its {path.relative_to(notices)} is not in its notice word for word")
    return found


def bitstream_vera_licence(copyright_in):
    """The Bitstream-Vera licence's text as the Debian package's copyright
    file gives it, unfolded (the leading space off, '.' lines empty)."""
    text = pathlib.Path(copyright_in).read_text()
    match = re.search(r"^License: Bitstream-Vera\n((?:[ \t].*\n?)+)", text, re.M)
    if not match:
        raise SystemExit(f"{copyright_in} has no License: Bitstream-Vera paragraph")
    lines = match.group(1).rstrip("\n").split("\n")
    return "\n".join("" if line.strip() == "." else line[1:] for line in lines)


def lettering_faults(text, copyright_in):
    """The notice of the DejaVu glyphs the pictures' lettering is drawn from,
    with the Bitstream Vera licence as the Debian package gives it."""
    lettering = [body for heading, body in sections(text).items() if "DejaVu fonts" in heading]
    if not lettering:
        return ["no notice of the DejaVu fonts, whose glyphs the pictures' lettering is drawn from"]
    found = []
    if bitstream_vera_licence(copyright_in) not in lettering[0]:
        found.append("the DejaVu notice lacks the Bitstream Vera licence as packaging/copyright.in gives it")
    if "Bitstream, Inc." not in lettering[0]:
        found.append("the DejaVu notice lacks Bitstream's copyright line")
    return found


def without_section(text, start):
    """The text with the section whose heading begins with `start` cut out."""
    return re.sub(rf"\n{RULE}\n{re.escape(start)}.*?(?=\n{RULE}\n|\Z)", "", text, count=1, flags=re.S)
