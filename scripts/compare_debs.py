#!/usr/bin/env python3
"""Compares two Debian packages byte for byte and, when they differ, names
what differs inside them.

Usage: compare_debs.py FIRST.deb SECOND.deb
       compare_debs.py --self-test

Exit status 0 when the two files are identical, 1 when they differ (each
difference on a line of its own), 2 when one cannot be read. A .deb is an ar
archive of debian-binary, control.tar.* and data.tar.*; the members of the
two control and data archives are compared by name, kind, permissions,
owner, time, link target and the SHA-256 of their contents, read through
dpkg-deb so that any compression it knows will do. When every member agrees
and the files still differ, the ar members that differ are named (their
headers or the compression of an archive).
"""
import contextlib
import hashlib
import io
import os
import subprocess
import sys
import tarfile
import tempfile


def ar_members(data):
    """(name, header, payload) of each member of an ar archive."""
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    members = []
    offset = 8
    while offset + 60 <= len(data):
        header = data[offset:offset + 60]
        name = header[:16].decode("ascii", "replace").strip().rstrip("/")
        size = int(header[48:58].decode("ascii").strip())
        payload = data[offset + 60:offset + 60 + size]
        members.append((name, header, payload))
        offset += 60 + size + (size % 2)
    return members


def tar_entries(deb, part):
    """{path: description} of the control (--ctrl-tarfile) or data
    (--fsys-tarfile) archive of a package."""
    tar_bytes = subprocess.run(["dpkg-deb", "--" + part + "-tarfile", deb], check=True,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout
    entries = {}
    with tarfile.open(fileobj=io.BytesIO(tar_bytes), mode="r:") as tar:
        for member in tar:
            name = member.name[2:] if member.name.startswith("./") else member.name
            kind = ("file" if member.isfile() else "folder" if member.isdir() else
                    "link" if member.issym() else "hard link" if member.islnk() else "other")
            content = ""
            if member.isfile():
                content = hashlib.sha256(tar.extractfile(member).read()).hexdigest()
            entries[name or "."] = {
                "kind": kind,
                "mode": "%04o" % member.mode,
                "owner": "%s:%s (%d:%d)" % (member.uname, member.gname, member.uid, member.gid),
                "time": str(member.mtime),
                "size": str(member.size),
                "link": member.linkname,
                "sha256": content,
            }
    return entries


def compare_entries(part, first, second):
    """Lines naming each path of one archive whose entries differ."""
    lines = []
    for path in sorted(set(first) | set(second)):
        if path not in second:
            lines.append("%s: %s only in the first" % (part, path))
        elif path not in first:
            lines.append("%s: %s only in the second" % (part, path))
        else:
            fields = [key for key in ("kind", "mode", "owner", "time", "size", "link", "sha256")
                      if first[path][key] != second[path][key]]
            if fields:
                lines.append("%s: %s differs in %s" % (
                    part, path, ", ".join("%s (%s / %s)" % (key, first[path][key], second[path][key])
                                          for key in fields)))
    return lines


def differences(first_deb, second_deb):
    """Lines naming what differs between two packages; empty when the files
    are identical."""
    with open(first_deb, "rb") as a, open(second_deb, "rb") as b:
        first, second = a.read(), b.read()
    if first == second:
        return []
    lines = []
    for part, label in (("ctrl", "control"), ("fsys", "data")):
        lines += compare_entries(label, tar_entries(first_deb, part), tar_entries(second_deb, part))
    if not lines:
        first_members, second_members = ar_members(first), ar_members(second)
        if [m[0] for m in first_members] != [m[0] for m in second_members]:
            lines.append("package: members %s / %s" % ([m[0] for m in first_members],
                                                       [m[0] for m in second_members]))
        for (name, header_a, payload_a), (_, header_b, payload_b) in zip(first_members, second_members):
            if header_a != header_b:
                lines.append("package: the header of member %s differs (%r / %r)" % (name, header_a, header_b))
            elif payload_a != payload_b:
                lines.append("package: member %s differs with the same files in it (its compression)" % name)
    if not lines:
        lines.append("package: the files differ outside their members")
    return lines


def main(args):
    if args == ["--self-test"]:
        return self_test()
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        lines = differences(args[0], args[1])
    except (OSError, ValueError, subprocess.CalledProcessError, tarfile.TarError) as error:
        print("compare_debs: cannot read the packages: %s" % error, file=sys.stderr)
        return 2
    if not lines:
        print("identical: %s and %s (sha256 %s)" % (args[0], args[1], sha256_of(args[0])))
        return 0
    print("the packages differ: %s (sha256 %s) and %s (sha256 %s)" % (
        args[0], sha256_of(args[0]), args[1], sha256_of(args[1])))
    for line in lines:
        print("  " + line)
    return 1


def sha256_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


# ---------------------------------------------------------------------------
# The self-test builds small packages with dpkg-deb, each one change away from
# a first one, and checks that each change is found and named.

def build_package(root, out, tree, epoch="1700000000", files_time=None):
    """A package of `tree` ({path: (content, mode)}) at `out`, dated `epoch`
    (its files too, unless files_time says otherwise)."""
    os.makedirs(os.path.join(root, "DEBIAN"))
    with open(os.path.join(root, "DEBIAN", "control"), "w") as control:
        control.write("Package: probe\nVersion: 1.0\nArchitecture: all\n"
                      "Maintainer: Probe <probe@example.org>\nDescription: probe\n")
    for path, (content, mode) in tree.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(content)
        os.chmod(full, mode)
    for folder, _, files in os.walk(root):
        for name in files + [""]:
            stamp = int(files_time or epoch)
            os.utime(os.path.join(folder, name), (stamp, stamp))
    env = dict(os.environ, SOURCE_DATE_EPOCH=epoch)
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zgzip", "--build", root, out], check=True,
                   stdout=subprocess.DEVNULL, env=env)


def self_test():
    base = {"usr/games/probe": ("#!/bin/sh\n", 0o755), "usr/share/games/probe/data/a.txt": ("a\n", 0o644)}
    same = "1700000000"
    cases = [
        # name, tree, package date, file times, expected line fragments (none: identical)
        ("the same tree built again is identical", base, same, same, []),
        # dpkg-deb dates the ar members with SOURCE_DATE_EPOCH but keeps
        # older file times, so only the headers differ.
        ("a later package date alone names the ar headers", base, "1700000100", same,
         ["package: the header of member debian-binary differs"]),
        ("changed content names the file",
         dict(base, **{"usr/share/games/probe/data/a.txt": ("b\n", 0o644)}), same, same,
         ["data: usr/share/games/probe/data/a.txt differs in sha256"]),
        ("changed permissions name the file",
         dict(base, **{"usr/share/games/probe/data/a.txt": ("a\n", 0o664)}), same, same,
         ["data: usr/share/games/probe/data/a.txt differs in mode (0644 / 0664)"]),
        ("an added file is named", dict(base, **{"usr/share/games/probe/data/b.txt": ("b\n", 0o644)}), same, same,
         ["data: usr/share/games/probe/data/b.txt only in the second"]),
        ("other file times name every entry", base, "1700000060", "1700000060",
         ["data: usr/games/probe differs in time (1700000000 / 1700000060)", "control: control differs in time"]),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        first = os.path.join(scratch, "first.deb")
        build_package(os.path.join(scratch, "first"), first, base)
        for number, (name, tree, epoch, files_time, expected) in enumerate(cases):
            second = os.path.join(scratch, "second%d.deb" % number)
            build_package(os.path.join(scratch, "second%d" % number), second, tree, epoch, files_time)
            lines = differences(first, second)
            if not expected and lines:
                failures.append("%s: found %r" % (name, lines))
            if expected and not lines:
                failures.append("%s: no difference found" % name)
            for fragment in expected:
                if not any(fragment in line for line in lines):
                    failures.append("%s: %r not in %r" % (name, fragment, lines))
            with contextlib.redirect_stdout(io.StringIO()):
                status = main([first, second])
            if status != (1 if expected else 0):
                failures.append("%s: exit status %d" % (name, status))
        # A package whose members all agree but whose data archive is
        # compressed otherwise: the member is named.
        other = os.path.join(scratch, "xz.deb")
        subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--build", os.path.join(scratch, "first"), other],
                       check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000"))
        lines = differences(first, other)
        if not any("data.tar" in line for line in lines):
            failures.append("another compression: the data member is not named in %r" % lines)
        with contextlib.redirect_stderr(io.StringIO()):
            status = main([first, os.path.join(scratch, "missing.deb")])
        if status != 2:
            failures.append("a missing package is not exit status 2")
    for failure in failures:
        print("FAIL:", failure)
    print("package comparison: %d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
