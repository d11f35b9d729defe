#!/usr/bin/env python3
"""Checks that the README still tells the truth about two things that drift:

1. The layout: the folders listed in the README's "Layout" block are exactly
   the top-level folders of the tree (build output and tool state aside).
2. The messages: every text the program shows in its "Error" box is named
   in the README's "Troubleshooting" section, which says what it means; and
   the search for them finds every one the program is known to show (a
   search that found none would otherwise pass).

    check_readme.py SOURCE_DIR    prints each fault; exits 1 when there is one
    check_readme.py --self-test   proves that the checks catch what they must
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


def check(root, known=KNOWN_MESSAGES):
    readme = pathlib.Path(root, "README.md").read_text(encoding="utf-8")
    return layout_faults(root, readme) + message_faults(root, readme, known)


def self_test():
    """A small tree that agrees with its README, then each kind of drift."""
    readme = ("# T\n\n## Troubleshooting\n\n**Failed to\ninit.** Loading stopped.\n\n"
              "## Contributing\n\n### Layout\n\n```\napp/        the spine\n.ci/        CI\n```\n")
    show = ('void fail(const char* message) {\n    platform::showErrorBox(message, Icon::Warning);\n}\n'
            'void f() { fail("Failed to init."); }\n')
    problems = []
    known = ("Failed to init.",)
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for folder in ("app", ".ci", "build", "build-windows", ".git"):
            (root / folder).mkdir()
        (root / "README.md").write_text(readme)
        (root / "app" / "show.cpp").write_text(show)
        if check(root, known):
            problems.append(f"a tree that agrees with its README is faulted: {check(root, known)}")
        (root / "packaging").mkdir()
        if not any("packaging/" in fault for fault in check(root, known)):
            problems.append("a folder missing from the Layout is not caught")
        (root / "packaging").rmdir()
        (root / ".ci").rmdir()
        if not any(".ci/" in fault for fault in check(root, known)):
            problems.append("a listed folder the tree lacks is not caught")
        (root / ".ci").mkdir()
        (root / "app" / "video.cpp").write_text('void r() { showErrorBox("Failed to delete window.", I::W); }\n')
        if not any("Failed to delete window." in fault for fault in check(root, known)):
            problems.append("a message box text missing from Troubleshooting is not caught")
        (root / "app" / "video.cpp").unlink()
        (root / "app" / "show.cpp").write_text(show.replace("Failed to init.", "Failed to load."))
        if not any("Failed to load." in fault for fault in check(root, known)):
            problems.append("a text passed through a wrapper of the error box is not caught")
        if not any("Failed to init." in fault for fault in check(root, known)):
            problems.append("a known message the search no longer finds is not caught")
        (root / "app" / "show.cpp").write_text(show.replace("showErrorBox", "showDialog"))
        if not any("Failed to init." in fault for fault in check(root, known)):
            problems.append("a search that finds no message at all passes")
    for problem in problems:
        print(problem)
    if not problems:
        print("self-test: the checks catch every drift they are meant to")
    return 1 if problems else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-2].strip(), file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    if not faults:
        print(f"README: layout and {len(error_box_texts(argv[1]))} error-box messages agree with the tree")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
