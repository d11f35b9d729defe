#!/usr/bin/env python3
"""Checks that the README still tells the truth about the things that drift:

1. The layout: the folders listed in the README's "Layout" block are exactly
   the top-level folders of the tree (build output and tool state aside); its
   scripts/ entry names every file of scripts/, its tests/ entry every folder
   of tests/.
2. The messages: every text the program shows in its "Error" box is named
   in the README's "Troubleshooting" section, which says what it means; and
   the search for them finds every one the program is known to show (a
   search that found none would otherwise pass).
3. The options: every option the command-line parser takes is shown by
   `velmorrow --help`, and the README's "The command line" section names
   exactly the options --help shows.
4. The labels: the README's "Tests" section has a row for every label the
   test tree gives its tests and for no other, and its -L/-LE examples use
   only those labels.

    check_readme.py SOURCE_DIR PROGRAM   prints each fault; exits 1 when there is one
    check_readme.py --self-test          proves that the checks catch what they must
"""
import pathlib
import re
import subprocess
import sys
import tempfile

# Folders that hold build output or tool state, never sources of the tree.
NOT_TREE = re.compile(r"^(\.git|build.*|dist|out)$")
PROGRAM_FOLDERS = ("app", "platform", "offline", "core", "assets", "render", "scenes")
# A function of one file that hands its text straight to the error box:
#   void fail(const char* message) { platform::showErrorBox(message, ...
# The texts the program shows in its "Error" box. The search must find each
# of them: a message added to the program is added here too, one removed
# leaves with its line.
KNOWN_MESSAGES = (
    "Failed to change display settings.",
    "Failed to create rendering context.",
    "Failed to create window.",
    "Failed to delete rendering context.",
    "Failed to delete window.",
    "Failed to init.",
    "Failed to make current rendering context.",
    "Failed to set pixel format.",
    "Failed to to release rendering context.",
    "Music playback failed.",
    "No high-resolution performance counter.",
)
WRAPPER = re.compile(r"void\s+(\w+)\s*\(\s*const\s+char\s*\*\s*(\w+)\s*\)\s*\{\s*(?:platform::)?showErrorBox\(\s*\2\b")


def section(readme, heading):
    """The text under a '## ' or '### ' heading, up to the next heading of the
    same or a higher level; None when the heading is missing."""
    match = re.search(r"^(#+) " + re.escape(heading) + r"\s*$", readme, re.M)
    if not match:
        return None
    level = len(match.group(1))
    rest = readme[match.end():]
    end = re.search(r"^#{1,%d} " % level, rest, re.M)
    return rest[:end.start()] if end else rest


def tree_folders(root):
    """The top-level folders of the tree: those git tracks files in, in a
    clone; every folder but build output and tool state in an exported tree."""
    try:
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z"], capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        listed = b""
    tracked = {name.split(b"/")[0].decode() for name in listed.split(b"\0") if b"/" in name}
    if tracked:
        return tracked
    return {entry.name for entry in pathlib.Path(root).iterdir()
            if entry.is_dir() and not NOT_TREE.match(entry.name)}


def folder_entries(root, folder):
    """The files and the folders directly inside FOLDER of the tree: those git
    tracks in a clone, what is there in an exported tree."""
    try:
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z", "--", folder],
                                capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        listed = b""
    files, folders = set(), set()
    for name in listed.decode().split("\0"):
        parts = name.split("/")[1:]
        if len(parts) == 1:
            files.add(parts[0])
        elif len(parts) > 1:
            folders.add(parts[0])
    if files or folders:
        return files, folders
    path = pathlib.Path(root, folder)
    entries = list(path.iterdir()) if path.is_dir() else []
    return {e.name for e in entries if e.is_file()}, {e.name for e in entries if e.is_dir()}


def layout_entry(block, folder):
    """The text of one folder's entry in the Layout block: its first line and
    the indented lines that follow it."""
    match = re.search(r"^" + re.escape(folder) + r"/\s.*(?:\n[ \t]+.*)*", block, re.M)
    return match.group(0) if match else ""


def layout_faults(root, readme):
    text = section(readme, "Layout")
    if text is None:
        return ["the README has no Layout section"]
    block = re.search(r"^```\n(.*?)^```", text, re.M | re.S)
    if not block:
        return ["the README's Layout section has no block listing the folders"]
    listed = set(re.findall(r"^([^\s/]+)/\s", block.group(1), re.M))
    present = tree_folders(root)
    faults = [f"folder {name}/ is not in the README's Layout" for name in sorted(present - listed)]
    faults += [f"the README's Layout lists {name}/, which the tree does not have" for name in sorted(listed - present)]
    scripts = layout_entry(block.group(1), "scripts")
    for name in sorted(folder_entries(root, "scripts")[0]):
        if not re.search(r"(?<![\w.-])" + re.escape(name) + r"(?![\w-])", scripts):
            faults.append(f"scripts/{name} is not named in the Layout's scripts/ entry")
    tests = layout_entry(block.group(1), "tests")
    for name in sorted(folder_entries(root, "tests")[1]):
        if not re.search(r"(?<![\w.-])" + re.escape(name) + r"/", tests):
            faults.append(f"tests/{name}/ is not named in the Layout's tests/ entry")
    return faults


OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*[a-z]")


def parser_options(root):
    """The options the command-line parser compares its arguments with."""
    source = pathlib.Path(root, "app", "command_line.cpp").read_text(encoding="utf-8")
    return set(re.findall(r'\barg\s*==\s*"(--[a-z-]+)"', source))


def option_faults(root, readme, help_text):
    text = section(readme, "The command line")
    if text is None:
        return ["the README has no 'The command line' section"]
    shown = set(OPTION.findall(help_text))
    named = set(OPTION.findall(text))
    faults = [f"--help does not show {option}, which the program takes" for option in sorted(parser_options(root) - shown)]
    faults += [f"{option} (in --help) is not named in the README's command line section" for option in sorted(shown - named)]
    faults += [f"the README's command line section names {option}, which --help does not show"
               for option in sorted(named - shown)]
    return faults


def tree_labels(root):
    """Every label the test tree gives a test (LABELS a;b or LABELS a)."""
    labels = set()
    for path in sorted(pathlib.Path(root, "tests").rglob("*")):
        if path.name == "CMakeLists.txt" or path.suffix == ".cmake":
            for value in re.findall(r"\bLABELS\s+\"?([A-Za-z_][\w;]*)", path.read_text(encoding="utf-8")):
                labels.update(label for label in value.split(";") if label)
    return labels


def label_faults(root, readme):
    text = section(readme, "Tests")
    if text is None:
        return ["the README has no Tests section"]
    rows = set(re.findall(r"^\|\s*`([\w-]+)`\s*\|", text, re.M))
    used = {label for value in re.findall(r"-LE?\s+'?([\w|]+)'?", text) for label in value.split("|")}
    present = tree_labels(root)
    faults = [f"the test label {label} has no row in the README's Tests section" for label in sorted(present - rows)]
    faults += [f"the README's Tests section names the label {label}, which no test carries"
               for label in sorted((rows | used) - present)]
    return faults


def error_box_texts(root):
    """Every literal text passed to showErrorBox, or to a function of the same
    file that passes its text to showErrorBox, in the program's folders."""
    texts = {}
    for folder in PROGRAM_FOLDERS:
        for path in sorted(pathlib.Path(root, folder).rglob("*.cpp")):
            source = path.read_text(encoding="utf-8", errors="replace")
            if "showErrorBox" not in source:
                continue
            callers = ["showErrorBox"] + [m.group(1) for m in WRAPPER.finditer(source)]
            call = re.compile(r"\b(?:" + "|".join(map(re.escape, callers)) + r')\(\s*"((?:[^"\\]|\\.)*)"')
            for match in call.finditer(source):
                texts.setdefault(match.group(1), f"{path.relative_to(root)}")
    return texts


def message_faults(root, readme, known=KNOWN_MESSAGES):
    text = section(readme, "Troubleshooting")
    if text is None:
        return ["the README has no Troubleshooting section"]
    flat = " ".join(text.split())
    found = error_box_texts(root)
    faults = [f'"{message}" ({where}) is not explained in the README\'s Troubleshooting'
              for message, where in sorted(found.items()) if message not in flat]
    faults += [f'"{message}" is not found in the program\'s error boxes: the search or the list of known '
               f'messages has drifted' for message in known if message not in found]
    faults += [f'"{message}" ({where}) is not in the list of known messages' for message, where in sorted(found.items())
               if message not in known]
    return faults


def check(root, help_text, known=KNOWN_MESSAGES):
    readme = pathlib.Path(root, "README.md").read_text(encoding="utf-8")
    return (layout_faults(root, readme) + message_faults(root, readme, known) +
            option_faults(root, readme, help_text) + label_faults(root, readme))


def self_test():
    """A small tree that agrees with its README, then each kind of drift."""
    readme = ("# T\n\n## Troubleshooting\n\n**Failed to\ninit.** Loading stopped.\n\n"
              "## Other ways to run it\n\n### The command line\n\n`--shot T FILE` and `--size WxH`.\n\n"
              "## Contributing\n\n### Tests\n\n```\n./test.sh -LE 'slow'\n```\n\n"
              "| label | the tests |\n| --- | --- |\n| `slow` | the slow ones |\n\n"
              "### Layout\n\n```\napp/        the spine\nscripts/    setup.sh and\n            run_it.py\n"
              "tests/      unit/ and e2e/\n.ci/        CI\n```\n")
    show = ('void fail(const char* message) {\n    platform::showErrorBox(message, Icon::Warning);\n}\n'
            'void f() { fail("Failed to init."); }\n')
    parser = 'if (arg == "--shot") {} else if (arg == "--size") {}\n'
    help_text = "  prog --shot T FILE\n  --size WxH   frame size\n"
    tests_cmake = "add_test(NAME a COMMAND a)\nset_tests_properties(a PROPERTIES LABELS slow TIMEOUT 9)\n"
    problems = []
    known = ("Failed to init.",)
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for folder in ("app", ".ci", "build", "build-windows", ".git", "scripts", "tests/unit", "tests/e2e"):
            (root / folder).mkdir(parents=True)
        (root / "README.md").write_text(readme)
        (root / "app" / "show.cpp").write_text(show)
        (root / "app" / "command_line.cpp").write_text(parser)
        (root / "scripts" / "setup.sh").write_text("")
        (root / "scripts" / "run_it.py").write_text("")
        (root / "tests" / "CMakeLists.txt").write_text(tests_cmake)

        def caught(what, text, help_given=help_text):
            if not any(text in fault for fault in check(root, help_given, known)):
                problems.append(f"{what} is not caught")

        if check(root, help_text, known):
            problems.append(f"a tree that agrees with its README is faulted: {check(root, help_text, known)}")
        (root / "packaging").mkdir()
        caught("a folder missing from the Layout", "packaging/")
        (root / "packaging").rmdir()
        (root / ".ci").rmdir()
        caught("a listed folder the tree lacks", ".ci/")
        (root / ".ci").mkdir()
        (root / "app" / "video.cpp").write_text('void r() { showErrorBox("Failed to delete window.", I::W); }\n')
        caught("a message box text missing from Troubleshooting", "Failed to delete window.")
        (root / "app" / "video.cpp").unlink()
        (root / "app" / "show.cpp").write_text(show.replace("Failed to init.", "Failed to load."))
        caught("a text passed through a wrapper of the error box", "Failed to load.")
        caught("a known message the search no longer finds", "Failed to init.")
        (root / "app" / "show.cpp").write_text(show.replace("showErrorBox", "showDialog"))
        caught("a search that finds no message at all", "Failed to init.")
        (root / "app" / "show.cpp").write_text(show)
        (root / "scripts" / "web.sh").write_text("")
        caught("a script missing from the Layout's scripts/ entry", "scripts/web.sh")
        (root / "scripts" / "web.sh").unlink()
        (root / "tests" / "web").mkdir()
        caught("a test folder missing from the Layout's tests/ entry", "tests/web/")
        (root / "tests" / "web").rmdir()
        (root / "app" / "command_line.cpp").write_text(parser + 'if (arg == "--setup-only") {}\n')
        caught("an option the program takes that --help does not show", "--setup-only")
        (root / "app" / "command_line.cpp").write_text(parser)
        caught("an option --help shows that the README does not name", "--fps", help_text + "  --fps N\n")
        caught("an option the README names that --help does not show", "--size", help_text.replace("--size", "-s"))
        (root / "tests" / "CMakeLists.txt").write_text(tests_cmake + "set_tests_properties(b PROPERTIES LABELS web)\n")
        caught("a test label without a row in the Tests section", "label web")
        (root / "tests" / "CMakeLists.txt").write_text(tests_cmake.replace("slow", "quick"))
        caught("a label the Tests section names that no test carries", "label slow")
    for problem in problems:
        print(problem)
    if not problems:
        print("self-test: the checks catch every drift they are meant to")
    return 1 if problems else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-2].strip(), file=sys.stderr)
        return 2
    root, program = argv[1], argv[2]
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    faults = check(root, help_text)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"README: layout, {len(error_box_texts(root))} error-box messages, {len(set(OPTION.findall(help_text)))} "
              f"options and {len(tree_labels(root))} test labels agree with the tree")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
