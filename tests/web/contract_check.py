#!/usr/bin/env python3
"""Holds the page's contract with the web program equal on both sides: the
CONTRACT table of platform/web/velmorrow-page.js and the PageContract enum of
platform/page_contract.h, name for name (stageReady is kStageReady) and
value for value; and every code the page's script sends or returns is one of
the table's, by name, not a bare number.

    contract_check.py SOURCE_DIR
    contract_check.py --self-test SOURCE_DIR

The self-test proves the check on copies with a value changed, a name left
out on either side and a bare number where a name belongs. Exits 1 with the
differences.
"""
import pathlib
import re
import sys

PAGE = "platform/web/velmorrow-page.js"
HEADER = "platform/page_contract.h"


def page_table(script):
    block = re.search(r"const CONTRACT = Object\.freeze\(\{(.*?)\}\);", script, re.S)
    if not block:
        return None
    return {name: int(value) for name, value in re.findall(r"^\s*(\w+): (\d+),", block.group(1), re.M)}


def header_enum(header):
    block = re.search(r"enum PageContract : int \{(.*?)\};", header, re.S)
    if not block:
        return None
    return {name[0].lower() + name[1:]: int(value)
            for name, value in re.findall(r"^\s*k(\w+) = (\d+),", block.group(1), re.M)}


# Where the page hands a code over: a show event pushed or taken, a dialog
# command sent, the stage's result returned.
BARE_CODES = [
    (r"showEvents\.push\((\d+)\)", "a show event"),
    (r"sendCommand\([^,]+, (\d+)\)", "a dialog command"),
    (r"return (\d+);\s*//\s*stage", "a stage result"),
]


def faults_in(script, header):
    page, program = page_table(script), header_enum(header)
    if page is None:
        return [f"{PAGE} has no CONTRACT table"]
    if program is None:
        return [f"{HEADER} has no PageContract enum"]
    faults = []
    for name in sorted(page.keys() | program.keys()):
        if name not in program:
            faults.append(f"{name} = {page[name]} in the page, missing from the program")
        elif name not in page:
            faults.append(f"{name} = {program[name]} in the program, missing from the page")
        elif page[name] != program[name]:
            faults.append(f"{name}: {page[name]} in the page, {program[name]} in the program")
    for pattern, what in BARE_CODES:
        for match in re.finditer(pattern, script):
            faults.append(f"{what} as a bare number: {match.group(0)!r}")
    used = set(re.findall(r"CONTRACT\.(\w+)(?![\w*])", script))
    faults += [f"the page uses CONTRACT.{name}, which the table lacks" for name in sorted(used - page.keys())]
    return faults


def prove(script, header):
    first = re.search(r"^(\s*)(\w+): (\d+),", script.split("const CONTRACT")[1], re.M)
    name, value = first.group(2), int(first.group(3))
    enum_name = "k" + name[0].upper() + name[1:]
    broken = [
        ("a value changed in the page", script.replace(f"{name}: {value},", f"{name}: {value + 7},", 1), header),
        ("a name left out of the program", script, re.sub(rf"^\s*{enum_name} = \d+,.*\n", "", header, count=1,
                                                             flags=re.M)),
        ("a name left out of the page", re.sub(rf"^\s*{name}: \d+,.*\n", "", script, count=1, flags=re.M), header),
        ("a bare show event", script + "\nshowEvents.push(1);\n", header),
    ]
    faults = []
    for what, page_copy, header_copy in broken:
        if (page_copy, header_copy) == (script, header):
            faults.append(f"self-test: {what}: the copy is unchanged")
        elif not faults_in(page_copy, header_copy):
            faults.append(f"self-test: the check accepts {what}")
    return faults


def main():
    args = sys.argv[1:]
    self_test = args[:1] == ["--self-test"]
    if self_test:
        args = args[1:]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(args[0])
    script, header = (root / PAGE).read_text(), (root / HEADER).read_text()
    faults = faults_in(script, header) + (prove(script, header) if self_test else [])
    for fault in faults:
        print(fault)
    if not faults:
        print(f"the page and the program agree on {len(page_table(script))} codes" +
              ("; the check refuses each broken copy" if self_test else ""))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
