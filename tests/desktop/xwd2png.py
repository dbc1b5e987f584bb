#!/usr/bin/env python3
"""X screen dumps (xwd -silent, ZPixmap, 24 or 32 bits a pixel) for the window tests:
   xwd2png.py IN.xwd OUT.png      the dump as a PNG
   xwd2png.py --box IN.xwd        "x0 y0 x1 y1" of what is not black (exclusive ends)"""
import struct
import sys
import zlib


def read(src):
    """(width, height, rows): each row packed R G B bytes, top row first."""
    data = open(src, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("xwd2png: only 24- or 32-bit ZPixmap dumps (depth %d, %d bits)" % (depth, bits_per_pixel))
    step = bits_per_pixel // 8
    start = header_size + ncolors * 12
    # LSBFirst: B G R (x); MSBFirst: (x) R G B
    r, g, b = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[r::step], line[g::step], line[b::step]
        rows.append(bytes(rgb))
    return width, height, rows


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + row for row in rows), 6)) + chunk(b"IEND", b"")
    return out


def box(width, height, rows):
    """The smallest box holding every pixel that is not black."""
    x0, y0, x1, y1 = width, height, 0, 0
    for y, row in enumerate(rows):
        lit = row.strip(b"\0")
        if not lit:
            continue
        first = (len(row) - len(row.lstrip(b"\0"))) // 3
        last = (len(row.rstrip(b"\0")) + 2) // 3
        x0, x1, y0, y1 = min(x0, first), max(x1, last), min(y0, y), y + 1
    return x0, y0, x1, y1


if __name__ == "__main__":
    if sys.argv[1] == "--box":
        print(*box(*read(sys.argv[2])))
    else:
        open(sys.argv[2], "wb").write(png(*read(sys.argv[1])))
