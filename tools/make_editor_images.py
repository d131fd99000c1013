#!/usr/bin/env python3
"""Writes the editor's artwork into resources/images/ and the two filter-routing icons into
resources/icons/.

- bg.png (1536 x 1024): a translucent vignette with a faint ring track for the running lights; the
  middle stays fully transparent, so the glow background and the wave area's framing lines that the
  body paints underneath show through.
- logo.png (1085 x 42): the logo strip, a wave packet between two fading rules.
- lcdFrame.png (794 x 533): the bezel drawn over the modulation map's edges; transparent middle.
- light_I_0..7.png, light_II_0..7.png (1536 x 1024): one soft glow each at eight points round the
  ring (point 0 at the top, clockwise), pink for source I and green for source II.
- route_parallel.svg, route_serial.svg (24 x 48): the filter-routing options.

Only the standard library is used (zlib and struct write the PNGs), so the script runs anywhere.
"""

import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGES = os.path.join(ROOT, "resources", "images")
ICONS = os.path.join(ROOT, "resources", "icons")

RING_CENTRE = (767.0, 517.0)
RING_RADIUS = 318.0
LIGHT_CENTRES = [(767, 202), (987, 297), (1092, 514), (991, 731), (767, 832), (542, 732), (442, 515), (546, 297)]
LIGHT_RADIUS = 70  # the glow is about 140 pixels across
PINK = (244, 164, 245)
GREEN = (181, 236, 152)
TEAL = (0, 229, 255)


def write_png(path, width, height, rows):
    """rows: a list of bytearrays of width * 4 bytes (RGBA, not premultiplied)."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type None
        raw.extend(row)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def blank_rows(width, height):
    return [bytearray(width * 4) for _ in range(height)]


def blend(rows, x, y, colour, alpha):
    """Source-over of colour at alpha (0..1) onto the RGBA pixel at (x, y)."""
    if alpha <= 0.0:
        return
    row = rows[y]
    i = x * 4
    da = row[i + 3] / 255.0
    out_a = alpha + da * (1.0 - alpha)
    if out_a <= 0.0:
        return
    for c in range(3):
        row[i + c] = int(round((colour[c] * alpha + row[i + c] * da * (1.0 - alpha)) / out_a))
    row[i + 3] = int(round(out_a * 255.0))


def smoothstep(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3.0 - 2.0 * t)


def make_background():
    width, height = 1536, 1024
    rows = blank_rows(width, height)
    cx, cy = RING_CENTRE
    for y in range(height):
        row = rows[y]
        for x in range(width):
            d = math.hypot(x - cx, y - cy)
            # Clear inside the ring; a dark vignette grows towards the corners.
            vignette = 150.0 * smoothstep(RING_RADIUS + 40.0, 980.0, d)
            # A faint track that the lights run along.
            track = 70.0 * math.exp(-((d - RING_RADIUS) / 2.2) ** 2)
            if track > 1.0:
                a = track / 255.0
                row[x * 4:x * 4 + 4] = bytes((TEAL[0], TEAL[1], TEAL[2], int(round(track))))
            elif vignette > 0.5:
                row[x * 4:x * 4 + 4] = bytes((2, 6, 8, int(round(vignette))))
    # Tick marks at the eight light positions, just outside the track.
    for k in range(8):
        angle = math.radians(45.0 * k)
        for step in range(0, 18):
            r = RING_RADIUS + 12.0 + step
            for spread in (-0.6, 0.0, 0.6):
                x = int(round(cx + r * math.sin(angle) + spread * math.cos(angle)))
                y = int(round(cy - r * math.cos(angle) + spread * math.sin(angle)))
                blend(rows, x, y, TEAL, 0.35)
    write_png(os.path.join(IMAGES, "bg.png"), width, height, rows)


def make_logo():
    width, height = 1085, 42
    rows = blank_rows(width, height)
    mid = height / 2.0
    centre = width / 2.0
    for x in range(width):
        u = (x - centre) / centre  # -1..1
        # Rules that fade in from the ends towards the packet.
        rule = 0.55 * smoothstep(1.0, 0.35, abs(u)) * smoothstep(0.12, 0.3, abs(u))
        for y in (int(mid) - 1, int(mid)):
            blend(rows, x, y, TEAL, rule)
        # A Gaussian wave packet in the middle, drawn as a soft line.
        envelope = math.exp(-((x - centre) / 95.0) ** 2)
        wave = mid - 15.0 * envelope * math.sin((x - centre) / 7.5)
        for y in range(height):
            d = abs(y - wave)
            core = max(0.0, 1.0 - d / 1.6)
            glow = 0.35 * math.exp(-(d / 4.0) ** 2)
            a = min(1.0, (core + glow) * smoothstep(0.0, 0.04, envelope))
            blend(rows, x, y, (255, 255, 255) if core > 0.5 else TEAL, a)
    write_png(os.path.join(IMAGES, "logo.png"), width, height, rows)


def make_frame():
    width, height = 794, 533
    rows = blank_rows(width, height)
    inset, thickness, corner = 14.0, 10.0, 60.0
    cx, cy = (width - 1) / 2.0, (height - 1) / 2.0
    hw, hh = cx - inset, cy - inset
    for y in range(height):
        for x in range(width):
            # Distance from the bezel's middle line, a rounded rectangle.
            qx = abs(x - cx) - (hw - corner)
            qy = abs(y - cy) - (hh - corner)
            outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
            d = abs(outside + min(max(qx, qy), 0.0) - corner)
            if d < thickness:
                shade = 1.0 - d / thickness
                grey = int(round(18 + 40 * shade))
                blend(rows, x, y, (grey, grey + 6, grey + 10), 0.92)
                if d < 1.2:
                    blend(rows, x, y, TEAL, 0.55)
    write_png(os.path.join(IMAGES, "lcdFrame.png"), width, height, rows)


def make_lights():
    width, height = 1536, 1024
    for name, colour in (("I", PINK), ("II", GREEN)):
        for k, (gx, gy) in enumerate(LIGHT_CENTRES):
            rows = blank_rows(width, height)
            for y in range(gy - LIGHT_RADIUS, gy + LIGHT_RADIUS + 1):
                row = rows[y]
                for x in range(gx - LIGHT_RADIUS, gx + LIGHT_RADIUS + 1):
                    d = math.hypot(x - gx, y - gy)
                    if d >= LIGHT_RADIUS:
                        continue
                    # A bright middle with a long soft skirt that reaches the edge of the glow.
                    a = 0.5 * math.exp(-(d / 22.0) ** 2) + 0.5 * (1.0 - d / LIGHT_RADIUS) ** 2
                    # A white-hot core that takes the colour further out.
                    core = math.exp(-(d / 7.0) ** 2)
                    rgb = [int(round(c + (255 - c) * core)) for c in colour]
                    row[x * 4:x * 4 + 4] = bytes((rgb[0], rgb[1], rgb[2], int(round(255.0 * a))))
            write_png(os.path.join(IMAGES, "light_%s_%d.png" % (name, k)), width, height, rows)


ROUTE_PARALLEL = """<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 48"><g fill="none" stroke="#00E5FF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="M12 3 V9 M5 9 H19 M5 9 V17 M19 9 V17 M5 31 V39 M19 31 V39 M5 39 H19 M12 39 V45"/><rect x="1.5" y="17" width="7" height="14" rx="1.5"/><rect x="15.5" y="17" width="7" height="14" rx="1.5"/></g></svg>
"""

ROUTE_SERIAL = """<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 48"><g fill="none" stroke="#00E5FF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="M12 2 V6 M12 20 V28 M12 42 V46"/><rect x="6" y="6" width="12" height="14" rx="1.5"/><rect x="6" y="28" width="12" height="14" rx="1.5"/></g></svg>
"""


def main():
    os.makedirs(IMAGES, exist_ok=True)
    os.makedirs(ICONS, exist_ok=True)
    with open(os.path.join(ICONS, "route_parallel.svg"), "w") as out:
        out.write(ROUTE_PARALLEL)
    with open(os.path.join(ICONS, "route_serial.svg"), "w") as out:
        out.write(ROUTE_SERIAL)
    parts = sys.argv[1:] or ["logo", "frame", "lights", "bg"]
    for part in parts:
        {"bg": make_background, "logo": make_logo, "frame": make_frame, "lights": make_lights}[part]()


if __name__ == "__main__":
    main()
