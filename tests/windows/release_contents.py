#!/usr/bin/env python3
"""Checks the Windows release zip against the Linux build it came from.

    release_contents.py ZIP LINUX_SHOW_DIR

- Everything lies in one folder, velmorrow-VERSION-win64/: velmorrow.exe,
  README.txt, LICENSE.txt, THIRD-PARTY.txt, music.mp3 and data/, nothing else.
- music.mp3 and every file of data/ are the Linux build's, byte for byte, and
  no file of the Linux build's data/ is missing.
- The text files have Windows line ends (CR LF).
- velmorrow.exe imports only DLLs that Windows itself has: no runtime DLL of
  the compiler or of a library has to lie beside it.
Prints each fault and exits 1 when there is one.
"""
import pathlib
import re
import subprocess
import sys
import tempfile
import zipfile

# DLLs of Windows itself that the program may import.
SYSTEM_DLLS = {
    "advapi32.dll", "gdi32.dll", "glu32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "ole32.dll", "oleaut32.dll", "opengl32.dll", "setupapi.dll", "shell32.dll", "user32.dll",
    "version.dll", "winmm.dll",
}
OBJDUMP = "x86_64-w64-mingw32-objdump"


def imported_dlls(exe):
    listing = subprocess.run([OBJDUMP, "-p", str(exe)], capture_output=True, text=True, check=True).stdout
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", listing)}


def main():
    zip_path, linux_show = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    faults = []
    with zipfile.ZipFile(zip_path) as archive, tempfile.TemporaryDirectory() as scratch:
        names = [name for name in archive.namelist() if not name.endswith("/")]
        tops = {name.split("/")[0] for name in archive.namelist()}
        if len(tops) != 1 or not re.fullmatch(r"velmorrow-[0-9.]+-win64", next(iter(tops))):
            faults.append(f"expected one folder velmorrow-VERSION-win64, found {sorted(tops)}")
        top = sorted(tops)[0]
        inside = {name[len(top) + 1:] for name in names}
        linux_data = {f"data/{p.name}" for p in (linux_show / "data").iterdir() if p.is_file()}
        expected = {"velmorrow.exe", "README.txt", "LICENSE.txt", "THIRD-PARTY.txt", "music.mp3"} | linux_data
        for name in sorted(expected - inside):
            faults.append(f"missing: {name}")
        for name in sorted(inside - expected):
            faults.append(f"not expected: {name}")
        for name in sorted((linux_data | {"music.mp3"}) & inside):
            if archive.read(f"{top}/{name}") != (linux_show / name).read_bytes():
                faults.append(f"{name} differs from the Linux build's")
        for name in ("README.txt", "LICENSE.txt", "THIRD-PARTY.txt"):
            if name in inside:
                text = archive.read(f"{top}/{name}")
                if not text or text.count(b"\n") != text.count(b"\r\n"):
                    faults.append(f"{name} does not have CR LF line ends throughout")
        if "velmorrow.exe" in inside:
            exe = pathlib.Path(scratch) / "velmorrow.exe"
            exe.write_bytes(archive.read(f"{top}/velmorrow.exe"))
            for dll in sorted(imported_dlls(exe) - SYSTEM_DLLS):
                faults.append(f"velmorrow.exe imports {dll}, which Windows does not have")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{zip_path.name}: {len(inside)} files as expected; the program needs only Windows's own DLLs")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
