#!/usr/bin/env python3
"""Names the tests that a ctest run skipped, each with the reason it gave.

Usage: report_skips.py RESULTS.xml [--fail]
  RESULTS.xml  the JUnit file written by `ctest --output-junit`
  --fail       a skipped test is a failure (continuous integration): exit 1
               when any test was skipped
       report_skips.py --self-test

A skip hides a missing check: under CI every test must run. Outside CI a
skip is allowed but still says why.
"""
import sys
import xml.etree.ElementTree as ET


def skip_reason(output, fallback):
    """The reason a test printed for skipping: a shell test's 'SKIP: ...'
    line, or the message under googletest's 'file:line: Skipped' line."""
    lines = output.splitlines()
    for index, line in enumerate(lines):
        if line.startswith("SKIP:"):
            return line[len("SKIP:"):].strip()
        if line.rstrip().endswith(": Skipped"):
            message = []
            for follow in lines[index + 1:]:
                if follow.startswith("[") or not follow.strip():
                    break
                message.append(follow.strip())
            if message:
                return " ".join(message)
    return fallback or "no reason given"


def skipped_tests(junit_text):
    """(name, reason) for each skipped test of a ctest JUnit report."""
    root = ET.fromstring(junit_text)
    found = []
    for case in root.iter("testcase"):
        skipped = case.find("skipped")
        if skipped is None:
            continue
        output = case.findtext("system-out") or ""
        found.append((case.get("name", "?"), skip_reason(output, skipped.get("message", ""))))
    return found


def report(junit_text, fail_on_skip, out):
    """Prints the skipped tests; returns the exit status."""
    found = skipped_tests(junit_text)
    if not found:
        return 0
    if fail_on_skip:
        out.write("%d test(s) skipped; under CI a skipped test is a failure:\n" % len(found))
    else:
        out.write("%d test(s) skipped:\n" % len(found))
    for name, reason in found:
        out.write("  %s: %s\n" % (name, reason))
    return 1 if fail_on_skip else 0


FIXTURE = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="4" failures="0" disabled="0" skipped="2">
  <testcase name="include_layers" classname="include_layers" status="run">
    <system-out>every folder includes only from itself
</system-out>
  </testcase>
  <testcase name="e2e.dialog" classname="e2e.dialog" status="notrun">
    <skipped message="SKIP_RETURN_CODE=77"/>
    <system-out>SKIP: no X display (run through test.sh)
</system-out>
  </testcase>
  <testcase name="Files/Model3dsCorpus.Loads/0" classname="Files/Model3dsCorpus.Loads/0" status="notrun">
    <skipped message="Regular Expression Skip"/>
    <system-out>Running main() from gmock_main.cc
[ RUN      ] Files/Model3dsCorpus.Loads/0
tests/assets/model3ds_test.cpp:307: Skipped
corpus not present: /x/fels.3ds

[  SKIPPED ] Files/Model3dsCorpus.Loads/0 (0 ms)
</system-out>
  </testcase>
  <testcase name="MissingFile.Order" classname="MissingFile.Order" status="run">
    <system-out>[       OK ] MissingFile.Order
</system-out>
  </testcase>
</testsuite>
"""

NONE_SKIPPED = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite tests="1"><testcase name="a" status="run"><system-out>ok</system-out></testcase></testsuite>
"""


def self_test():
    import io

    failures = []

    def check(what, got, expected):
        if got != expected:
            failures.append("%s: got %r, expected %r" % (what, got, expected))

    check("skipped tests and reasons", skipped_tests(FIXTURE),
          [("e2e.dialog", "no X display (run through test.sh)"),
           ("Files/Model3dsCorpus.Loads/0", "corpus not present: /x/fels.3ds")])
    check("reason from the skip message when the output has none",
          skip_reason("", "SKIP_RETURN_CODE=77"), "SKIP_RETURN_CODE=77")
    cases = [
        ("skips under CI fail", FIXTURE, True, 1, "under CI a skipped test is a failure"),
        ("skips outside CI pass but are named", FIXTURE, False, 0, "e2e.dialog: no X display"),
        ("no skips under CI pass", NONE_SKIPPED, True, 0, ""),
    ]
    for name, text, fail_on_skip, status, printed in cases:
        out = io.StringIO()
        check(name + " (status)", report(text, fail_on_skip, out), status)
        if printed and printed not in out.getvalue():
            failures.append("%s: %r not in %r" % (name, printed, out.getvalue()))
        if not printed:
            check(name + " (output)", out.getvalue(), "")
    for failure in failures:
        print("FAIL:", failure)
    print("skip report: %d failure(s)" % len(failures))
    return 1 if failures else 0


def main(args):
    if args == ["--self-test"]:
        return self_test()
    if not args or len(args) > 2 or (len(args) == 2 and args[1] != "--fail"):
        sys.stderr.write(__doc__)
        return 2
    try:
        with open(args[0], encoding="utf-8") as results:
            text = results.read()
    except OSError:
        # ctest stopped before it ran anything; its own status says why.
        return 0
    return report(text, len(args) == 2, sys.stdout)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
