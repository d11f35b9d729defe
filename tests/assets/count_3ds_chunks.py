#!/usr/bin/env python3
# Counts objects, vertices and faces in .3ds files by a plain scan of chunk
# ids, independent of the reader; the expected counts of the corpus test.
# Usage: count_3ds_chunks.py FILE...
import struct, sys
def walk(b, pos, end, out, depth=0):
    while pos + 6 <= end:
        cid, ln = struct.unpack_from('<HI', b, pos)
        d = pos + 6
        if cid in (0x4D4D, 0x3D3D, 0x4100):
            walk(b, d, pos+ln, out, depth+1)
        elif cid == 0x4000:
            z = b.index(0, d)
            out.append([0,0]); walk(b, z+1, pos+ln, out, depth+1)
        elif cid == 0x4110:
            out[-1][0] = struct.unpack_from('<H', b, d)[0]
        elif cid == 0x4120:
            out[-1][1] = struct.unpack_from('<H', b, d)[0]
        pos += ln
for f in sys.argv[1:]:
    b = open(f,'rb').read(); out=[]
    walk(b, 0, len(b), out)
    print(f.split('/')[-1], len(out), sum(o[0] for o in out), sum(o[1] for o in out), out)
