#!/usr/bin/env python3
"""Checks the includes of the source tree.

1. Every include stays inside the repository: none is absolute and none
   climbs out of it with "..". Such an include builds only on the machine
   where the outside file happens to exist.
2. Every folder of the program includes only from itself and the folders
   below it, so the layers read bottom-up:

    platform, core, fixedgl  <  assets  <  render  <  scenes  <  app  <  offline

   app/ is the live show's spine; offline/ holds the modes that render it
   without a window (frames, bench, capture) and may use it, never the
   reverse. fixedgl/, the GL 1.1 layer on OpenGL ES, shares the bottom
   floor and includes only itself; platform/ may include it, to start it on
   the context it makes. core/ uses one service of platform/'s: the
   replacement file under its file writing (O_EXCL and fsync are a system's
   own calls). content/ is a build-time tool that may use core/, assets/ and
   render/.
3. Only platform/ knows which system it runs on. Its files for one system
   are named NAME_SYSTEM (dialog_gtk.cpp, memory_linux.cpp, video_web.cpp); nothing outside
   platform/ includes them, and within platform/ only files of the same
   system do: everything else goes through the platform's own headers. No
   folder above platform/ tests a system's macro (_WIN32, __linux__ ...).

Prints each offending include and exits 1 when there is one.
"""
import os
import pathlib
import re
import sys

LEVEL = {"platform": 0, "core": 0, "fixedgl": 0, "assets": 1, "render": 2, "scenes": 3, "app": 4, "offline": 5}
CONTENT_MAY_USE = {"content", "core", "assets", "render"}
# The platform headers core/ may include.
CORE_MAY_USE_FROM_PLATFORM = {"platform/replacement_file.h"}
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
# Folders that hold build output or tool state, not sources of ours.
NOT_SOURCES = {".git", "out"}
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]*)"|<([^>]*)>)')
FOLDER_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
SYSTEMS = ("gtk", "linux", "posix", "x11", "win32", "windows", "web")
SYSTEM_FILE = re.compile(r"_(" + "|".join(SYSTEMS) + r")\.[^./]+$")
SYSTEM_MACRO = re.compile(
    r"^\s*#\s*(?:if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__MINGW32__|__MINGW64__|__linux__|__unix__|__APPLE__|__EMSCRIPTEN__)\b")


def system_of(name):
    """The system a platform file belongs to ("gtk" for dialog_gtk.cpp), or
    None for a file that serves every system."""
    match = SYSTEM_FILE.search(name)
    return match.group(1) if match else None


def system_include_allowed(source, target):
    """An include of a system's own platform file is allowed only from a
    platform file of the same system."""
    target_path = pathlib.PurePosixPath(target)
    if len(target_path.parts) != 2 or target_path.parts[0] != "platform":
        return True
    wanted = system_of(target_path.name)
    if wanted is None:
        return True
    return source.parts[0] == "platform" and system_of(source.name) == wanted


def allowed(source_folder, target_folder):
    if source_folder == "content":
        return target_folder in CONTENT_MAY_USE
    if target_folder not in LEVEL:
        return False
    if source_folder == target_folder:
        return True
    if source_folder == "platform" and target_folder == "fixedgl":
        return True
    # platform/, core/ and fixedgl/ share the floor but stay apart otherwise.
    return LEVEL[target_folder] < LEVEL[source_folder]


def leaves_repository(root, source, target):
    """True when the include names an absolute path, or a relative one that
    ends outside root where the compiler finds it: beside the including file
    when it exists there, else from the repository's top (our include path)."""
    if target.startswith("/") or re.match(r"^[A-Za-z]:[\\/]", target):
        return True
    if ".." not in pathlib.PurePosixPath(target).parts:
        return False
    beside = pathlib.Path(os.path.normpath(source.parent / target))
    resolved = beside if beside.exists() else pathlib.Path(os.path.normpath(root / target))
    return resolved != root and root not in resolved.parents


def source_files(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        top = relative.parts[0]
        if top in NOT_SOURCES or top.startswith("build"):
            continue
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            yield path


def include_lines(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        yield number, line


def violations(root):
    found = []
    for path in source_files(root):
        folder = path.relative_to(root).parts[0]
        layered = folder in LEVEL or folder == "content"
        for number, line in include_lines(path):
            where = f"{path.relative_to(root)}:{number}: {line.strip()}"
            match = ANY_INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1) if match.group(1) is not None else match.group(2)
            if leaves_repository(root, path, target):
                found.append(where + "  (outside the repository)")
                continue
            if match.group(1) is not None and not system_include_allowed(path.relative_to(root), target):
                found.append(where + "  (a system's own platform file: use the platform's header)")
                continue
            folder_match = FOLDER_INCLUDE.match(line)
            if folder == "core" and match.group(1) in CORE_MAY_USE_FROM_PLATFORM:
                continue
            if layered and folder_match and not allowed(folder, folder_match.group(1)):
                found.append(where + "  (a folder above its own)")
        if layered and folder != "platform":
            for number, line in include_lines(path):
                if SYSTEM_MACRO.match(line):
                    found.append(f"{path.relative_to(root)}:{number}: {line.strip()}  (a system test above platform/)")
    return found


def self_test():
    """The checker itself: a tree with one include from each direction, and
    includes that leave the repository."""
    import tempfile
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch) / "repo"
        for folder in list(LEVEL) + ["content", "tests/support"]:
            (root / folder).mkdir(parents=True)
        (root / "core" / "inside.h").write_text("")
        (root / "render" / "down.cpp").write_text('#include "core/shared.h"\n#include "assets/x.h"\n')
        (root / "render" / "up.cpp").write_text('#include "render/a.h"\n#include "scenes/scenes.h"\n')
        (root / "core" / "side.cpp").write_text(
            '#include "platform/clock.h"\n#include "fixedgl/fixedgl.h"\n#include "platform/replacement_file.h"\n')
        (root / "platform" / "gl_api_es.cpp").write_text('#include "fixedgl/fixedgl.h"\n')
        (root / "fixedgl" / "layer.cpp").write_text(
            '#include "fixedgl/state.h"\n#include <GL/gl.h>\n#include "platform/video.h"\n')
        (root / "content" / "tool.cpp").write_text('#include "render/a.h"\n#include "app/b.h"\n')
        (root / "scenes" / "debug.cpp").write_text(
            '#include <GL/gl.h>\n#include "/tmp/dbg/dump.h"\n#include </opt/x.h>\n')
        (root / "app" / "entry.cpp").write_text('#include "app/show.h"\n#include "offline/shots.h"\n')
        (root / "offline" / "shots.cpp").write_text('#include "app/timeline.h"\n#include "platform/video.h"\n')
        (root / "platform" / "message_box_gtk.cpp").write_text(
            '#include "platform/display_gtk.h"\n#include "platform/message_box.h"\n')
        (root / "platform" / "dialog_win32.cpp").write_text(
            '#include "platform/dialog.h"\n#include "platform/display_gtk.h"\n')
        (root / "platform" / "video.cpp").write_text('#include "platform/window_win32.h"\n')
        (root / "platform" / "audio.cpp").write_text('#include "platform/page_web.h"\n')
        (root / "platform" / "audio_web.cpp").write_text('#include "platform/page_web.h"\n')
        (root / "scenes" / "sys.cpp").write_text(
            '#include "platform/dialog_gtk.h"\n#ifdef _WIN32\n#endif\n#if defined(__linux__)\n#endif\n')
        (root / "platform" / "clock.cpp").write_text('#ifdef _WIN32\n#endif\n')
        (root / "tests" / "support" / "peek.cpp").write_text(
            '#include "platform/message_box.h"\n#include "platform/memory_linux.cpp"\n')
        (root / "tests" / "support" / "climb.cpp").write_text(
            '#include "../../core/inside.h"\n#include "../../../shared/outside.h"\n'
            '#include "support/../../../x.h"\n#include "plain.h"\n')
        found = violations(root)
        expected = [
            "app/entry.cpp:2",
            "content/tool.cpp:2", "core/side.cpp:1", "core/side.cpp:2",
            "fixedgl/layer.cpp:3",
            "platform/audio.cpp:1", "platform/dialog_win32.cpp:2", "platform/video.cpp:1",
            "render/up.cpp:2",
            "scenes/debug.cpp:2", "scenes/debug.cpp:3",
            "scenes/sys.cpp:1", "scenes/sys.cpp:2", "scenes/sys.cpp:4",
            "tests/support/climb.cpp:2", "tests/support/climb.cpp:3",
            "tests/support/peek.cpp:2",
        ]
        got = sorted(line.split(": ")[0] for line in found)
        if got != expected:
            print(f"self-test: expected {expected}, got {got}", file=sys.stderr)
            return 1
    print("self-test passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    if not (root / "app").is_dir():
        print(f"no source tree at {root}", file=sys.stderr)
        return 2
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) break the rules above", file=sys.stderr)
        return 1
    print("every include stays in the repository, and every folder includes "
          "only from itself and the folders below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
