#!/usr/bin/env python3
"""Runs one example program and checks the screenshot it writes: the program exits 0, the PNG
exists and decodes, and it is not blank (more than one colour, and no colour covers 99% of it).

usage: check-example.py PROGRAM OUT.png
"""
import os
import struct
import subprocess
import sys
import zlib

BLANK_SHARE = 0.99


def read_png(path):
    """Returns (width, height, rows of RGB/RGBA tuples) for an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour})")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        ftype, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program, png = sys.argv[1], sys.argv[2]
    if os.path.exists(png):
        os.remove(png)
    run = subprocess.run([program, png])
    if run.returncode != 0:
        print(f"{program} exited {run.returncode}", file=sys.stderr)
        return 1
    if not os.path.isfile(png):
        print(f"{png} was not written", file=sys.stderr)
        return 1
    width, height, channels, rows = read_png(png)
    counts = {}
    for row in rows:
        for x in range(0, width * channels, channels):
            key = row[x:x + 3]
            counts[key] = counts.get(key, 0) + 1
    top = max(counts.values())
    share = top / float(width * height)
    print(f"{png}: {width}x{height}, {len(counts)} colours, the commonest covers {share:.1%}")
    if len(counts) < 2 or share >= BLANK_SHARE:
        print(f"{png} is blank", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
