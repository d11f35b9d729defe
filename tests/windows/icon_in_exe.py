#!/usr/bin/env python3
"""Checks the icon inside a Windows program.

    icon_in_exe.py PROGRAM.exe PICTURES_DIR
        Reads the program's first icon group (RT_GROUP_ICON, the icon Explorer
        and the taskbar show) and each icon it names (RT_ICON), decodes every
        picture (PNG or 32-bit bitmap) and holds them against the pictures the
        content generator drew, PICTURES_DIR/velmorrow-N.png
        (velmorrow-content --windows-icons): the group must hold every size
        from 16 to 256 pixels that the generator drew, each one's pixels
        exactly. Prints each difference and exits 1 on any.

    icon_in_exe.py --self-test PICTURES_DIR
        Proves the checker: builds tiny programs with windres and
        x86_64-w64-mingw32-g++-posix, one with the icon packed from the
        pictures (scripts/windows_icon.py), which must pass, and others with
        no icon, a size left out or one pixel changed, each of which must fail.

Python's standard library only.
"""
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here))
sys.path.insert(0, str(here.parents[1] / "scripts"))
from dialog_in_exe import NotReadable, directory_entries, find_entry, resource_section, u16, u32  # noqa: E402
from windows_icon import PNG_SIGNATURE, NotAnIconPicture, decode_png, icon_file  # noqa: E402
# The drawn pictures are read with the project's own PNG reader, not the
# packer's: a fault in the packer's decoder would otherwise be on both sides
# of the comparison.
from check_frame import read_png as read_png_apart  # noqa: E402

RT_ICON = 3
RT_GROUP_ICON = 14
# Explorer's smallest and largest icons: the group must reach both.
REQUIRED_SIZES = {16, 256}


def resource_data(section, section_rva, root, entry):
    """The bytes of a resource whose language entry is at `entry`."""
    data_rva, size = u32(section, root + entry), u32(section, root + entry + 4)
    start = data_rva - section_rva
    if start < 0 or start + size > len(section):
        raise NotReadable("a resource's data lies outside its section")
    return section[start:start + size]


def first_language(section, root, directory, what):
    languages = list(directory_entries(section, root + directory))
    if not languages or languages[0][1]:
        raise NotReadable(f"{what} has no language entry")
    return languages[0][2]


def icon_group(image):
    """[(width, height, bits, data)] of the program's first icon group."""
    section, section_rva, resource_rva = resource_section(image)
    root = resource_rva - section_rva
    _, groups = find_entry(section, root, RT_GROUP_ICON, "RT_GROUP_ICON resources: the program has no icon")
    names = list(directory_entries(section, root + groups))
    if not names:
        raise NotReadable("RT_GROUP_ICON is empty")
    group_name, _, group_directory = names[0]
    group = resource_data(section, section_rva, root,
                          first_language(section, root, group_directory, f"icon group {group_name}"))
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if reserved != 0 or kind != 1:
        raise NotReadable(f"icon group {group_name} is no icon directory (type {kind})")
    _, icons = find_entry(section, root, RT_ICON, "RT_ICON resources")
    entries = []
    for index in range(count):
        width, height, _, _, _, bits, size, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        _, icon_directory = find_entry(section, root + icons, ident, f"icon {ident} of the group")
        data = resource_data(section, section_rva, root, first_language(section, root, icon_directory,
                                                                          f"icon {ident}"))
        if len(data) != size:
            raise NotReadable(f"icon {ident}: the group says {size} bytes, the resource has {len(data)}")
        entries.append((width or 256, height or 256, bits, data))
    return entries


def decode_icon(data):
    """(size, RGBA rows top first) of an icon resource: a PNG, or a 32-bit
    bitmap with its AND mask (which must leave every pixel shown)."""
    if data[:8] == PNG_SIGNATURE:
        return decode_png(data)
    header_size, width, double_height, planes, bits = struct.unpack_from("<IiiHH", data, 0)
    if header_size != 40 or planes != 1 or bits != 32 or double_height != 2 * width:
        raise NotAnIconPicture(f"a bitmap of {width}x{double_height // 2}, {bits} bits: not a 32-bit square icon")
    stride = width * 4
    pixels = data[header_size:header_size + stride * width]
    mask = data[header_size + stride * width:]
    if any(mask):
        raise NotAnIconPicture(f"the {width} pixel bitmap's mask hides pixels")
    rows = []
    for row in range(width - 1, -1, -1):
        line = pixels[row * stride:(row + 1) * stride]
        rows.append(b"".join(line[i + 2:i + 3] + line[i + 1:i + 2] + line[i:i + 1] + line[i + 3:i + 4]
                             for i in range(0, stride, 4)))
    return width, rows


def drawn_picture(path):
    """(size, rows of RGBA pixels, top row first) of a picture the generator
    drew, read apart from the packer's code."""
    width, height, channels, rows = read_png_apart(path)
    if width != height:
        raise NotAnIconPicture(f"{path}: {width}x{height}, not square")
    if channels == 3:
        rows = [b"".join(row[i:i + 3] + b"\xff" for i in range(0, len(row), 3)) for row in rows]
    return width, rows


def differences(program, pictures_dir):
    try:
        entries = icon_group(pathlib.Path(program).read_bytes())
    except NotReadable as problem:
        return [f"{program}: {problem}"]
    found = []
    drawn = {}
    for path in pathlib.Path(pictures_dir).glob("velmorrow-*.png"):
        match = re.fullmatch(r"velmorrow-(\d+)\.png", path.name)
        if match:
            drawn[int(match.group(1))] = drawn_picture(path)[1]
    if not REQUIRED_SIZES <= set(drawn):
        return [f"{pictures_dir}: the generator drew sizes {sorted(drawn)}, not 16 and 256"]
    in_program = {}
    for width, height, bits, data in entries:
        try:
            size, rows = decode_icon(data)
        except NotAnIconPicture as problem:
            found.append(f"the {width}x{height} icon: {problem}")
            continue
        if (size, size) != (width, height) or bits != 32:
            found.append(f"the group says {width}x{height} at {bits} bits, its picture is {size}x{size}")
        in_program[size] = rows
    for size in sorted(set(drawn) - set(in_program)):
        found.append(f"no {size}x{size} icon in the program")
    for size in sorted(set(in_program) - set(drawn)):
        found.append(f"a {size}x{size} icon that the generator did not draw")
    for size in sorted(set(drawn) & set(in_program)):
        if in_program[size] != drawn[size]:
            wrong = sum(a != b for row_a, row_b in zip(in_program[size], drawn[size]) for a, b in zip(row_a, row_b))
            found.append(f"the {size}x{size} icon differs from the generator's picture ({wrong} bytes)")
    return found


def build_program(scratch, name, pictures):
    """A tiny program whose resources hold the icon of `pictures` (when
    empty, only another resource)."""
    main_source = scratch / "main.cpp"
    main_source.write_text("int main() { return 0; }\n")
    program = scratch / f"{name}.exe"
    script = "1 RCDATA { 1 }\n"
    if pictures:
        (scratch / f"{name}.ico").write_bytes(icon_file(pictures))
        script += f'1 ICON "{name}.ico"\n'
    (scratch / f"{name}.rc").write_text(script)
    subprocess.run(["x86_64-w64-mingw32-windres", "-I", str(scratch), "-i", str(scratch / f"{name}.rc"),
                    "-o", str(scratch / f"{name}.res.o")], check=True)
    subprocess.run(["x86_64-w64-mingw32-g++-posix", "-o", str(program), str(main_source),
                    str(scratch / f"{name}.res.o")], check=True)
    return program


def self_test(pictures_dir):
    for tool in ("x86_64-w64-mingw32-windres", "x86_64-w64-mingw32-g++-posix"):
        if shutil.which(tool) is None:
            print(f"self-test: {tool} is not installed (Debian: mingw-w64)", file=sys.stderr)
            return 1
    pictures = {int(re.fullmatch(r"velmorrow-(\d+)\.png", p.name).group(1)): drawn_picture(p)
                for p in pathlib.Path(pictures_dir).glob("velmorrow-*.png")}
    if 16 not in pictures:
        print(f"self-test: no velmorrow-16.png in {pictures_dir}", file=sys.stderr)
        return 1
    whole = list(pictures.values())
    size, rows = pictures[16]
    changed = [bytes([rows[8][0] ^ 0xFF]) + rows[8][1:] if i == 8 else row for i, row in enumerate(rows)]
    cases = [
        ("the icon as packed", whole, None),
        ("no icon", [], "RT_GROUP_ICON"),
        ("the 16 pixel icon left out", [p for p in whole if p[0] != 16], "no 16x16 icon"),
        ("one pixel changed", [p for p in whole if p[0] != 16] + [(size, changed)], "the 16x16 icon differs"),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as name:
        scratch = pathlib.Path(name)
        for index, (what, packed, must_report) in enumerate(cases):
            found = differences(build_program(scratch, f"case{index}", packed), pictures_dir)
            if must_report is None and found:
                failures.append(f"{what}: expected to pass, got {found}")
            elif must_report is not None and not any(must_report in line for line in found):
                failures.append(f"{what}: expected {must_report!r}, got {found}")
    for failure in failures:
        print(f"self-test: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"self-test passed: the packed icon passes, {len(cases) - 1} broken ones fail")
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--self-test":
        return self_test(sys.argv[2])
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    found = differences(sys.argv[1], sys.argv[2])
    for line in found:
        print(line)
    if found:
        return 1
    print(f"{sys.argv[1]}: its icon group holds the generator's icon at every size")
    return 0


if __name__ == "__main__":
    sys.exit(main())
