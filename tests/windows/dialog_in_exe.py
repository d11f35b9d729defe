#!/usr/bin/env python3
"""Checks the setup dialog inside a Windows program.

    dialog_in_exe.py PROGRAM.exe
        Reads the program's resources (PE headers, the resource directory,
        RT_DIALOG 101 in its first language), decodes the dialog template and
        every control in it, and holds them against the setup dialog as the
        program must show it (the table below). Prints each difference and
        exits 1 on any; exits 0 when the dialog is exactly as expected.

    dialog_in_exe.py --self-test (--tool velmorrow-dialog-resource | --rc SETUP.rc)
        Proves the checker: builds a tiny program with windres and
        x86_64-w64-mingw32-g++-posix from the resource script our tool writes,
        which must pass, and from copies of that script with one field changed
        each (a caption, a style, an id, the font, ...), each of which must
        fail on that field. --windres and --cxx name other compilers.

Python's standard library only.
"""
import argparse
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile

# ---------------------------------------------------------------------------
# The setup dialog as the program must carry it.
# ---------------------------------------------------------------------------
WS_POPUP = 0x80000000
WS_CHILD = 0x40000000
WS_VISIBLE = 0x10000000
WS_CAPTION = 0x00C00000
WS_SYSMENU = 0x00080000
WS_GROUP = 0x00020000
WS_TABSTOP = 0x00010000
DS_SETFONT = 0x00000040
DS_MODALFRAME = 0x00000080
DS_CENTER = 0x00000800
BS_PUSHBUTTON = 0
BS_DEFPUSHBUTTON = 1
BS_AUTOCHECKBOX = 3
BS_GROUPBOX = 7
BS_AUTORADIOBUTTON = 9

RT_DIALOG = 5
SETUP_DIALOG_ID = 101
BUTTON_CLASS = ("ordinal", 0x0080)
STATIC_ID = 0xFFFF  # -1 as the template's WORD

EXPECTED_DIALOG = {
    "style": WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
    "extended style": 0,
    "control count": 12,
    "x": 0, "y": 0, "width": 168, "height": 103,
    "menu": "",
    "class": "",
    "title": "Setup",
    "point size": 8,
    "typeface": "MS Sans Serif",
}

CHILD = WS_CHILD | WS_VISIBLE
# In template order, which is the tab order: id, caption, x, y, width, height, style.
EXPECTED_CONTROLS = [
    (1, "&OK", 104, 16, 57, 19, CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP),
    (2, "&Skip Demo", 104, 40, 57, 14, CHILD | BS_PUSHBUTTON | WS_TABSTOP),
    (1000, "&Low (640 x 480)", 13, 21, 67, 10, CHILD | BS_AUTORADIOBUTTON | WS_GROUP),
    (1001, "&Medium (800 x 600)", 13, 31, 78, 10, CHILD | BS_AUTORADIOBUTTON),
    (1002, "&High (1024 x 768)", 13, 42, 72, 10, CHILD | BS_AUTORADIOBUTTON),
    (STATIC_ID, "Resolution", 7, 13, 88, 42, CHILD | BS_GROUPBOX),
    (1005, "&16 bit", 13, 67, 33, 10, CHILD | BS_AUTORADIOBUTTON | WS_GROUP),
    (1006, "&32 bit", 13, 77, 33, 10, CHILD | BS_AUTORADIOBUTTON),
    (STATIC_ID, "Color Depht", 7, 57, 88, 32, CHILD | BS_GROUPBOX),
    (STATIC_ID, "Misc", 104, 57, 57, 32, CHILD | BS_GROUPBOX),
    (1007, "M&usic", 110, 66, 35, 10, CHILD | BS_AUTOCHECKBOX | WS_TABSTOP),
    (1008, "&Windowed", 110, 77, 50, 10, CHILD | BS_AUTOCHECKBOX | WS_TABSTOP),
]

HEX_FIELDS = {"style", "extended style"}


class NotReadable(Exception):
    """The file is no PE program, or holds no such dialog."""


# ---------------------------------------------------------------------------
# Reading the program
# ---------------------------------------------------------------------------
def u16(data, offset):
    if offset + 2 > len(data):
        raise NotReadable(f"a WORD at {offset:#x} lies past the end ({len(data)} bytes)")
    return struct.unpack_from("<H", data, offset)[0]


def i16(data, offset):
    return struct.unpack_from("<h", data, offset)[0] if offset + 2 <= len(data) else u16(data, offset)


def u32(data, offset):
    if offset + 4 > len(data):
        raise NotReadable(f"a DWORD at {offset:#x} lies past the end ({len(data)} bytes)")
    return struct.unpack_from("<I", data, offset)[0]


def resource_section(image):
    """The file bytes of the section holding the resource directory, its RVA,
    and the directory's RVA."""
    if image[:2] != b"MZ":
        raise NotReadable("no MZ header: not a Windows program")
    pe = u32(image, 0x3C)
    if image[pe:pe + 4] != b"PE\0\0":
        raise NotReadable("no PE signature")
    coff = pe + 4
    section_count = u16(image, coff + 2)
    optional_size = u16(image, coff + 16)
    optional = coff + 20
    magic = u16(image, optional)
    if magic == 0x10B:      # PE32
        directories, rva_count_at = optional + 96, optional + 92
    elif magic == 0x20B:    # PE32+
        directories, rva_count_at = optional + 112, optional + 108
    else:
        raise NotReadable(f"unknown optional header magic {magic:#x}")
    if u32(image, rva_count_at) <= 2:
        raise NotReadable("the program has no resource data directory")
    resource_rva = u32(image, directories + 2 * 8)
    if resource_rva == 0:
        raise NotReadable("the program has no resources")
    sections = optional + optional_size
    for index in range(section_count):
        header = sections + 40 * index
        virtual_size = u32(image, header + 8)
        virtual_address = u32(image, header + 12)
        raw_size = u32(image, header + 16)
        raw_pointer = u32(image, header + 20)
        if virtual_address <= resource_rva < virtual_address + max(virtual_size, raw_size):
            return image[raw_pointer:raw_pointer + raw_size], virtual_address, resource_rva
    raise NotReadable(f"no section holds the resource directory at RVA {resource_rva:#x}")


def directory_entries(section, offset):
    """(id or name, is_directory, target offset) of one resource directory."""
    named = u16(section, offset + 12)
    numbered = u16(section, offset + 14)
    for index in range(named + numbered):
        entry = offset + 16 + 8 * index
        name, target = u32(section, entry), u32(section, entry + 4)
        key = ("name", name & 0x7FFFFFFF) if name & 0x80000000 else name
        yield key, bool(target & 0x80000000), target & 0x7FFFFFFF


def find_entry(section, directory, wanted, what):
    for key, is_directory, target in directory_entries(section, directory):
        if key == wanted:
            return is_directory, target
    raise NotReadable(f"no {what}")


def dialog_resource(image, dialog_id):
    """The bytes of RT_DIALOG `dialog_id` in its first language."""
    section, section_rva, resource_rva = resource_section(image)
    root = resource_rva - section_rva
    is_directory, types = find_entry(section, root, RT_DIALOG, "RT_DIALOG resources")
    if not is_directory:
        raise NotReadable("RT_DIALOG is no directory")
    is_directory, names = find_entry(section, root + types, dialog_id, f"dialog resource {dialog_id}")
    if not is_directory:
        raise NotReadable(f"dialog resource {dialog_id} is no directory")
    languages = list(directory_entries(section, root + names))
    if not languages:
        raise NotReadable(f"dialog resource {dialog_id} has no language")
    _, is_directory, data_entry = languages[0]
    if is_directory:
        raise NotReadable(f"dialog resource {dialog_id}'s language is a directory")
    data_rva = u32(section, root + data_entry)
    size = u32(section, root + data_entry + 4)
    start = data_rva - section_rva
    if start < 0 or start + size > len(section):
        raise NotReadable(f"dialog resource {dialog_id}'s data lies outside its section")
    return section[start:start + size]


def sz_or_ord(data, offset):
    """A template's name field: ("ordinal", n), a string, or "" for none;
    and the offset after it."""
    first = u16(data, offset)
    if first == 0xFFFF:
        return ("ordinal", u16(data, offset + 2)), offset + 4
    end = offset
    while u16(data, end) != 0:
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def decode_dialog(data):
    """The DLGTEMPLATE and its DLGITEMTEMPLATEs as dictionaries."""
    if len(data) >= 4 and u16(data, 2) == 0xFFFF:
        raise NotReadable("the dialog is an extended template (DIALOGEX), not a classic DIALOG")
    dialog = {
        "style": u32(data, 0),
        "extended style": u32(data, 4),
        "control count": u16(data, 8),
        "x": i16(data, 10), "y": i16(data, 12), "width": i16(data, 14), "height": i16(data, 16),
    }
    offset = 18
    dialog["menu"], offset = sz_or_ord(data, offset)
    dialog["class"], offset = sz_or_ord(data, offset)
    dialog["title"], offset = sz_or_ord(data, offset)
    if dialog["style"] & DS_SETFONT:
        dialog["point size"] = u16(data, offset)
        dialog["typeface"], offset = sz_or_ord(data, offset + 2)
    controls = []
    for _ in range(dialog["control count"]):
        offset = (offset + 3) & ~3
        control = {
            "style": u32(data, offset),
            "extended style": u32(data, offset + 4),
            "x": i16(data, offset + 8), "y": i16(data, offset + 10),
            "width": i16(data, offset + 12), "height": i16(data, offset + 14),
            "id": u16(data, offset + 16),
        }
        offset += 18
        control["class"], offset = sz_or_ord(data, offset)
        control["title"], offset = sz_or_ord(data, offset)
        control["creation data"] = u16(data, offset)
        offset += 2 + control["creation data"]
        controls.append(control)
    return dialog, controls


# ---------------------------------------------------------------------------
# Holding it against the table
# ---------------------------------------------------------------------------
def shown(field, value):
    if field in HEX_FIELDS and isinstance(value, int):
        return f"{value:#010x}"
    if isinstance(value, tuple):
        return f"ordinal {value[1]:#06x}"
    return repr(value)


def differences(dialog, controls):
    found = []
    for field, expected in EXPECTED_DIALOG.items():
        got = dialog.get(field, "(missing)")
        if got != expected:
            found.append(f"dialog {field}: expected {shown(field, expected)}, got {shown(field, got)}")
    for index, (ident, caption, x, y, width, height, style) in enumerate(EXPECTED_CONTROLS):
        name = f"control {index + 1} ({caption!r})"
        if index >= len(controls):
            found.append(f"{name}: missing")
            continue
        expected = {
            "id": ident, "class": BUTTON_CLASS, "title": caption,
            "x": x, "y": y, "width": width, "height": height,
            "style": style, "extended style": 0, "creation data": 0,
        }
        for field, value in expected.items():
            got = controls[index][field]
            if got != value:
                found.append(f"{name} {field}: expected {shown(field, value)}, got {shown(field, got)}")
    for index in range(len(EXPECTED_CONTROLS), len(controls)):
        found.append(f"control {index + 1} ({controls[index]['title']!r}): not expected")
    return found


def check_program(path):
    """The differences between the program's setup dialog and the table."""
    image = pathlib.Path(path).read_bytes()
    try:
        dialog, controls = decode_dialog(dialog_resource(image, SETUP_DIALOG_ID))
    except NotReadable as problem:
        return [f"{path}: {problem}"]
    return differences(dialog, controls)


# ---------------------------------------------------------------------------
# The checker's own proof
# ---------------------------------------------------------------------------
CONTROL_LINE = re.compile(
    r'^(?P<lead>\s*CONTROL\s+)(?P<caption>"(?:[^"]|"")*")\s*,\s*(?P<id>[^,]+?)\s*,\s*(?P<cls>[^,]+?)\s*,'
    r'\s*(?P<style>[^,]+?)\s*,\s*(?P<rest>.*)$')


def change_control(script, caption, field, change):
    """The script with one field of the CONTROL line of `caption` changed."""
    lines = script.splitlines(keepends=True)
    hits = 0
    for index, line in enumerate(lines):
        match = CONTROL_LINE.match(line.rstrip("\r\n"))
        if not match or match.group("caption") != '"' + caption.replace('"', '""') + '"':
            continue
        hits += 1
        parts = match.groupdict()
        parts[field] = change(parts[field])
        lines[index] = (f'{parts["lead"]}{parts["caption"]}, {parts["id"]}, {parts["cls"]}, '
                        f'{parts["style"]}, {parts["rest"]}\n')
    if hits != 1:
        raise RuntimeError(f"the script has {hits} CONTROL lines for {caption!r}, not one")
    return "".join(lines)


def replace_once(script, old, new):
    if script.count(old) != 1:
        raise RuntimeError(f"the script holds {old!r} {script.count(old)} times, not once")
    return script.replace(old, new)


def swap_lines(script, first, second):
    lines = script.splitlines(keepends=True)
    a = [i for i, line in enumerate(lines) if first in line]
    b = [i for i, line in enumerate(lines) if second in line]
    if len(a) != 1 or len(b) != 1:
        raise RuntimeError(f"cannot find one line each for {first!r} and {second!r}")
    lines[a[0]], lines[b[0]] = lines[b[0]], lines[a[0]]
    return "".join(lines)


# Each broken copy: what it changes, how, and the difference it must cause.
MUTANTS = [
    ("a caption", lambda s: change_control(s, "&Skip Demo", "caption", lambda _: '"Skip &Demo"'),
     "control 2 ('&Skip Demo') title"),
    ("a control's style (no tab stop)", lambda s: change_control(
        s, "&Windowed", "style", lambda v: hex(int(v, 0) & ~WS_TABSTOP)), "control 12 ('&Windowed') style"),
    ("a radio group's start", lambda s: change_control(
        s, "&16 bit", "style", lambda v: hex(int(v, 0) & ~WS_GROUP)), "control 7 ('&16 bit') style"),
    ("an id", lambda s: change_control(s, "&32 bit", "id", lambda _: "1016"), "control 8 ('&32 bit') id"),
    ("a class name", lambda s: change_control(s, "M&usic", "cls", lambda _: '"Button"'),
     "control 11 ('M&usic') class"),
    ("the typeface", lambda s: replace_once(s, '"MS Sans Serif"', '"MS Shell Dlg"'), "dialog typeface"),
    ("the point size", lambda s: re.sub(r"(?m)^FONT\s+8\s*,", "FONT 9,", s, count=1), "dialog point size"),
    ("the dialog's style", lambda s: re.sub(r"(?m)^STYLE\s+0x90C808C0", "STYLE 0x90C800C0", s, count=1,
                                            flags=re.I), "dialog style"),
    ("the dialog's height", lambda s: re.sub(r"(?m)^(101\s+DIALOG\s+0\s*,\s*0\s*,\s*168\s*,\s*)103", r"\g<1>104",
                                             s, count=1), "dialog height"),
    ("the tab order", lambda s: swap_lines(s, '"&OK"', '"&Skip Demo"'), "control 1 ('&OK') id"),
]


def build_program(script, scratch, name, windres, cxx, main_object):
    rc = scratch / f"{name}.rc"
    rc.write_text(script)
    resources = scratch / f"{name}.res.o"
    program = scratch / f"{name}.exe"
    subprocess.run([windres, "-i", str(rc), "-o", str(resources)], check=True)
    subprocess.run([cxx, "-o", str(program), str(main_object), str(resources)], check=True)
    return program


def self_test(arguments):
    for tool in (arguments.windres, arguments.cxx):
        if shutil.which(tool) is None:
            print(f"self-test: {tool} is not installed (Debian: mingw-w64)", file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory() as name:
        scratch = pathlib.Path(name)
        if arguments.tool:
            rc = scratch / "setup.rc"
            subprocess.run([arguments.tool, str(rc)], check=True)
            script = rc.read_text()
        else:
            script = pathlib.Path(arguments.rc).read_text()
        main_source = scratch / "main.cpp"
        main_source.write_text("int main() { return 0; }\n")
        main_object = scratch / "main.o"
        subprocess.run([arguments.cxx, "-c", "-o", str(main_object), str(main_source)], check=True)

        failures = []
        found = check_program(build_program(script, scratch, "as_written", arguments.windres, arguments.cxx,
                                            main_object))
        if found:
            failures.append("the script as our tool writes it does not pass:\n    " + "\n    ".join(found))
        for index, (what, mutate, must_report) in enumerate(MUTANTS):
            try:
                broken = mutate(script)
            except RuntimeError as problem:
                failures.append(f"{what}: cannot change it: {problem}")
                continue
            if broken == script:
                failures.append(f"{what}: the change left the script as it was")
                continue
            found = check_program(build_program(broken, scratch, f"broken{index}", arguments.windres,
                                                arguments.cxx, main_object))
            if not any(line.startswith(must_report) for line in found):
                failures.append(f"{what}: expected a difference at {must_report!r}, got {found}")
        for failure in failures:
            print(f"self-test: {failure}", file=sys.stderr)
        if failures:
            return 1
    print(f"self-test passed: the written dialog passes, {len(MUTANTS)} broken copies fail")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program", nargs="?", help="the Windows program (.exe) to check")
    parser.add_argument("--self-test", action="store_true")
    source = parser.add_mutually_exclusive_group()
    source.add_argument("--tool", help="velmorrow-dialog-resource, run to write the script (self-test)")
    source.add_argument("--rc", help="a script the tool wrote (self-test)")
    parser.add_argument("--windres", default="x86_64-w64-mingw32-windres")
    parser.add_argument("--cxx", default="x86_64-w64-mingw32-g++-posix")
    arguments = parser.parse_args()
    if arguments.self_test:
        if arguments.program or not (arguments.tool or arguments.rc):
            parser.error("--self-test takes --tool or --rc and no program")
        return self_test(arguments)
    if not arguments.program:
        parser.error("name a program to check, or --self-test")
    if not os.path.isfile(arguments.program):
        print(f"no such file: {arguments.program}", file=sys.stderr)
        return 2
    found = check_program(arguments.program)
    for line in found:
        print(line)
    if found:
        print(f"{arguments.program}: the setup dialog is not as expected ({len(found)} problem(s))",
              file=sys.stderr)
        return 1
    print(f"{arguments.program}: the setup dialog (resource {SETUP_DIALOG_ID}) is as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
