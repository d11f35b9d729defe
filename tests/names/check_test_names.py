#!/usr/bin/env python3
"""Checks that every parameterised GoogleTest case has a readable name: each
test program's list must name its cases ("Suite.Test/greyscale") rather than
number them ("Suite.Test/3"), since a numbered case shows up in CTest and in
failures as its parameter's raw bytes.

Usage: check_test_names.py TEST_PROGRAM...   (or --self-test)
Prints each numbered case and exits 1 when there is one.
"""
import re
import subprocess
import sys

NUMBERED = re.compile(r"/\d+$")


def numbered_cases(listing):
    """The numbered value-parameterised cases in a --gtest_list_tests output."""
    found = []
    suite = ""
    for line in listing.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
            continue
        name = line.split("#")[0].strip()
        if "GetParam()" in line and NUMBERED.search(name):
            found.append(suite + name)
    return found


def self_test():
    listing = (
        "Table/TextureSizes.\n"
        "  Accepts/0  # GetParam() = 12-byte object <02-00 00-00>\n"
        "  Accepts/w2_h2  # GetParam() = 12-byte object <02-00 00-00>\n"
        "Plain.\n"
        "  Works\n"
        "Typed/0.  # TypeParam = int\n"
        "  Holds\n"
    )
    found = numbered_cases(listing)
    expected = ["Table/TextureSizes.Accepts/0"]
    if found != expected:
        print(f"self-test: found {found}, expected {expected}")
        return 1
    print("self-test passed")
    return 0


def main(programs):
    if programs == ["--self-test"]:
        return self_test()
    if not programs:
        print("no test programs given")
        return 1
    bad = []
    for program in programs:
        listing = subprocess.run([program, "--gtest_list_tests"], check=True, capture_output=True,
                                 text=True).stdout
        bad += [f"{program}: {case}" for case in numbered_cases(listing)]
    for line in bad:
        print("numbered, not named:", line)
    print(f"{len(programs)} test programs checked")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
