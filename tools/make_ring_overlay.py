#!/usr/bin/env python3
"""Writes the wave view's ring overlay: a 441 x 248 RGBA PNG, clear inside an ellipse that spans the
image, opaque dark grey in the four corners outside it, with a thin lighter rim along the ellipse.
The view stretches it over its whole area, over the wave and the potential markers.

Usage: make_ring_overlay.py [output.png]   (default: resources/images/wave_ring_overlay.png)
Standard library only (zlib and struct write the PNG)."""

import math
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 441, 248
CORNER = (42, 45, 49)      # the panel grey of the corners
RIM = (92, 98, 106)        # the lighter rim
RIM_WIDTH = 1.6            # pixels, measured across the ellipse's edge
SUPERSAMPLES = 4           # per axis, for smooth edges


def edge_distance(x, y):
    """Signed distance in pixels from the ellipse (negative inside), first-order approximation."""
    a, b = WIDTH / 2.0, HEIGHT / 2.0
    dx, dy = (x - a) / a, (y - b) / b
    f = math.hypot(dx, dy)
    if f == 0.0:
        return -min(a, b)
    # |grad f| in pixels turns the level-set value into a distance.
    gx, gy = dx / (a * f), dy / (b * f)
    return (f - 1.0) / math.hypot(gx, gy)


def pixel(px, py):
    """Premultiplied coverage of the corner fill and the rim at one pixel, returned as RGBA bytes."""
    corner = rim = 0.0
    for sy in range(SUPERSAMPLES):
        for sx in range(SUPERSAMPLES):
            d = edge_distance(px + (sx + 0.5) / SUPERSAMPLES, py + (sy + 0.5) / SUPERSAMPLES)
            if abs(d) <= RIM_WIDTH / 2.0:
                rim += 1.0
            elif d > 0.0:
                corner += 1.0
    n = float(SUPERSAMPLES * SUPERSAMPLES)
    corner, rim = corner / n, rim / n
    alpha = corner + rim
    if alpha <= 0.0:
        return (0, 0, 0, 0)
    rgb = [(CORNER[k] * corner + RIM[k] * rim) / alpha for k in range(3)]
    return tuple(int(round(c)) for c in rgb) + (int(round(alpha * 255.0)),)


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", header))
        f.write(png_chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(png_chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "images", "wave_ring_overlay.png")
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            row.extend(pixel(x, y))
        rows.append(row)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    write_png(out, rows)


if __name__ == "__main__":
    main()
