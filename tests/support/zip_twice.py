#!/usr/bin/env python3
"""Packs a release twice over the same build and checks that the two zips
are the same, byte for byte, and dated SOURCE_DATE_EPOCH.

    zip_twice.py SCRIPT ZIP_NAME SCRATCH

SCRIPT (scripts/windows.sh or scripts/web.sh) is run twice with the same
SOURCE_DATE_EPOCH, each time into a folder of its own under SCRATCH
(VELMORROW_DIST), under another umask and time zone, a moment apart, so that
the files it copies get other times and modes. Every entry of the zips must
carry the time SOURCE_DATE_EPOCH gives (in UTC: a zip keeps no time zone).
Prints each fault and exits 1 when there is one.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import time
import zipfile

# An even second: a zip keeps times to two seconds.
EPOCH = 1700000000
RUNS = (("first", 0o022, "UTC"), ("second", 0o002, "Asia/Tokyo"))


def pack(script, folder, umask, zone):
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(EPOCH), VELMORROW_DIST=str(folder), TZ=zone)
    run = subprocess.run(["bash", str(script)], env=environment, stdout=subprocess.PIPE,
                         preexec_fn=lambda: os.umask(umask))
    if run.returncode != 0:
        raise SystemExit(f"{script} failed with status {run.returncode}")


def first_difference(a, b):
    with zipfile.ZipFile(a) as first, zipfile.ZipFile(b) as second:
        one, two = first.infolist(), second.infolist()
        if [i.filename for i in one] != [i.filename for i in two]:
            return "the entries differ in name or order"
        for x, y in zip(one, two):
            if (x.date_time, x.external_attr, x.extra, first.read(x)) != (y.date_time, y.external_attr, y.extra,
                                                                         second.read(y)):
                return f"{x.filename} differs (time, mode, extra field or content)"
    return "the archives' own bytes differ"


def main():
    script, zip_name, scratch = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    shutil.rmtree(scratch, ignore_errors=True)
    zips = []
    for name, umask, zone in RUNS:
        pack(script, scratch / name, umask, zone)
        zips.append(scratch / name / zip_name)
        time.sleep(2.1)
    faults = []
    for path in zips:
        if not path.is_file():
            faults.append(f"{script.name} made no {path}")
    if not faults and zips[0].read_bytes() != zips[1].read_bytes():
        faults.append(f"two packings of one build differ: {first_difference(*zips)}")
    if not faults:
        expected = time.gmtime(EPOCH)[:6]
        with zipfile.ZipFile(zips[0]) as archive:
            for entry in archive.infolist():
                if entry.date_time != expected:
                    faults.append(f"{entry.filename} is dated {entry.date_time}, SOURCE_DATE_EPOCH gives {expected}")
    for fault in faults[:20]:
        print(fault)
    if not faults:
        print(f"{zip_name}: two packings the same, {len(zipfile.ZipFile(zips[0]).infolist())} entries dated "
              f"{time.strftime('%Y-%m-%d %H:%M:%S', time.gmtime(EPOCH))} UTC")
    shutil.rmtree(scratch, ignore_errors=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
