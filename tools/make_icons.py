#!/usr/bin/env python3
"""Writes the wave-shape and LFO-shape icons to resources/icons/ as single-colour SVG.

Every icon is drawn only in #00E5FF: the controls recolour that one colour at run time.
The wave shapes are drawn from the packet carriers of the wave-packet builder, the LFO shapes
from the LFO's own tables. The three AWF icons come from the LFO's drawn waves
(AWF_WAVE_FILES below), or from a placeholder curve that follows their description when a file is missing.

Python 3 standard library only. Run from anywhere: python3 tools/make_icons.py
"""

import math
import os
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICON_DIR = os.path.join(ROOT, "resources", "icons")
COLOUR = "#00E5FF"

# Where the AWF icons take their curve from: the LFO's own drawn waves (float32 tables written by
# tools/make_lfo_waves.py), or a mono 16-bit WAV file; a missing file keeps the placeholder.
AWF_WAVE_FILES = {
    "awf1": "resources/lfo/AWF1.bin",
    "awf2": "resources/lfo/AWF2.bin",
    "awf3": "resources/lfo/AWF3.bin",
}

X0, X1 = 4.0, 44.0  # horizontal span of one cycle in the 48 x 24 box
MID, TOP, BOTTOM = 12.0, 2.0, 22.0
POLY_STEP = 0.154


def fmt(v):
    text = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def y_of(v):
    """Maps a value in -1..1 to the box: +1 at the top (y 2), -1 at the bottom (y 22)."""
    return MID - v * (MID - TOP)


def svg(view_box, body, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{view_box}"{extra}>'
            f"{body}</svg>\n")


def stroked_path(d, caps="round", joins="round", width=2):
    return (f'<path d="{d}" fill="none" stroke="{COLOUR}" stroke-width="{fmt(width)}" '
            f'stroke-linecap="{caps}" stroke-linejoin="{joins}"/>')


def polyline_d(points):
    return "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in points)


# ---------------------------------------------------------------------------------------------
# Carriers of the wave-packet builder (real part), as functions of the carrier phase theta and of
# m = l / width; the icons show one carrier cycle with m running over -3..3.

def wrap_symmetric(x):
    two_pi = 2.0 * math.pi
    r = x - two_pi * math.floor(x / two_pi + 0.5)
    if r <= -math.pi:
        r += two_pi
    return r / math.pi


def carrier(shape, theta, m):
    if shape == "Phase Jump":
        return math.cos((0.0 if m < 0 else math.pi) + theta)
    if shape == "Alt Lobes":
        return math.cos(math.pi * math.cos(2.0 * m) + theta)
    if shape == "Phase Flip":
        s = -1.0 if math.sin(theta) < 0 else 1.0
        return s * math.cos(m + theta)
    if shape == "Logistic":
        a = (wrap_symmetric(m + theta) + 1.0) / 2.0
        return 2.0 * (4.0 * a * (1.0 - a)) - 1.0
    if shape == "Skew Saw":
        a = wrap_symmetric(m + theta)
        return (2.0 - abs(a)) * a
    raise ValueError(shape)


def sampled_shape_points(shape):
    count = int(round((X1 - X0) / POLY_STEP))
    xs = [min(X1, X0 + i * POLY_STEP) for i in range(count + 1)]
    if xs[-1] < X1:
        xs.append(X1)
    values = []
    for x in xs:
        u = (x - X0) / (X1 - X0)              # 0..1 across the cycle
        theta = (u - 0.5) * 2.0 * math.pi     # one carrier cycle centred on the packet
        m = (u - 0.5) * 6.0
        values.append(carrier(shape, theta, m))
    peak = max(abs(v) for v in values) or 1.0
    return [(x, y_of(v / peak)) for x, v in zip(xs, values)]


def sine_icon():
    # One period as two cubic arcs: up through the top, then down through the bottom. A cubic
    # whose two control points sit at height c peaks at 0.75 c, and control points 0.3642 of the
    # way in from each end follow a half sine closely.
    half = (X1 - X0) / 2.0
    k = 0.3642 * half
    up = MID - (MID - TOP) / 0.75
    down = MID + (BOTTOM - MID) / 0.75
    xm = X0 + half
    d = (f"M{fmt(X0)} {fmt(MID)} C{fmt(X0 + k)} {fmt(up)} {fmt(xm - k)} {fmt(up)} {fmt(xm)} {fmt(MID)} "
         f"C{fmt(xm + k)} {fmt(down)} {fmt(X1 - k)} {fmt(down)} {fmt(X1)} {fmt(MID)}")
    return svg("0 0 48 24", stroked_path(d))


def ramp_icon():
    d = polyline_d([(X0, BOTTOM), (X1, TOP), (X1, BOTTOM)])
    return svg("0 0 48 24", stroked_path(d, "butt", "miter"))


def tri_icon():
    d = polyline_d([(X0, BOTTOM), ((X0 + X1) / 2, TOP), (X1, BOTTOM)])
    return svg("0 0 48 24", stroked_path(d))


def square_icon():
    h = (X0 + X1) / 2
    d = polyline_d([(X0, TOP), (h, TOP), (h, BOTTOM), (X1, BOTTOM)])
    return svg("0 0 48 24", stroked_path(d, "butt", "miter"))


def noise_icon():
    # A held-random staircase of five levels: one fixed draw, so the icon never changes.
    levels = [0.55, -0.3, 1.0, -1.0, 0.15]
    step = (X1 - X0) / 5
    pts = []
    for i, v in enumerate(levels):
        y = y_of(v)
        pts.append((X0 + i * step, y))
        pts.append((X0 + (i + 1) * step, y))
    return svg("0 0 48 24", stroked_path(polyline_d(pts), "butt", "miter"))


def chirp_icon():
    # The chirp carrier under its envelope, drawn as a filled band (outline of a thick curve).
    w, h, half_thick = 13.0, 8.0, 0.35
    n = 160
    upper, lower = [], []
    for i in range(n + 1):
        u = i / n
        l = (u - 0.5) * 90.0
        v = math.exp(-l * l / (2 * 26.0 ** 2)) * math.cos(0.005 * l * l + l * 0.12)
        x = 0.5 + u * (w - 1.0)
        y = h / 2 - v * (h / 2 - 0.8)
        upper.append((x, y - half_thick))
        lower.append((x, y + half_thick))
    pts = upper + lower[::-1]
    d = polyline_d(pts) + " Z"
    body = (f'<path d="{d}" fill="{COLOUR}" stroke="{COLOUR}" stroke-width="0.3" '
            f'stroke-linejoin="round"/>')
    return svg("0 0 13 8", body)


def sampled_icon(shape):
    return svg("0 0 48 24", stroked_path(polyline_d(sampled_shape_points(shape))))


# ---------------------------------------------------------------------------------------------
# LFO shapes.

def read_wave(path):
    with wave.open(path, "rb") as f:
        if f.getsampwidth() != 2:
            return None
        frames = f.readframes(f.getnframes())
        channels = f.getnchannels()
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)[::channels]
    return [s / 32768.0 for s in samples] or None


def awf_placeholder(name):
    """Sums of bumps placed where the description of each AWF wave puts its peaks and troughs."""
    bumps = {
        "awf1": [(0.29, 1.0, 0.12), (0.81, -0.98, 0.12)],
        "awf2": [(0.11, 1.0, 0.05), (0.33, -0.4, 0.05), (0.6, 0.05, 0.08), (0.91, -0.93, 0.04)],
        "awf3": [(0.03, -0.96, 0.012), (0.08, 1.0, 0.015), (0.14, -0.3, 0.02), (0.4, 0.06, 0.05),
                 (0.7, -0.05, 0.05)],
    }[name]

    def value(x):
        return sum(a * math.exp(-((x - c) ** 2) / (2 * w * w)) for c, a, w in bumps)

    return [value(i / 600.0) for i in range(600)]


def read_float_table(path):
    """A table of little-endian float32 values."""
    with open(path, "rb") as f:
        data = f.read()
    count = len(data) // 4
    return list(struct.unpack("<%df" % count, data[: count * 4])) or None


def awf_icon(name):
    path = os.path.join(ROOT, AWF_WAVE_FILES[name])
    samples = None
    if os.path.exists(path):
        samples = read_float_table(path) if path.endswith(".bin") else read_wave(path)
    if samples is None:
        samples = awf_placeholder(name)
    peak = max(abs(s) for s in samples) or 1.0
    # 1920 x 960 box; keep a margin of the stroke's half width so round caps stay inside.
    n = 120
    pts = []
    for i in range(n + 1):
        pos = i / n * (len(samples) - 1)
        i0 = int(pos)
        i1 = min(i0 + 1, len(samples) - 1)
        v = (samples[i0] + (samples[i1] - samples[i0]) * (pos - i0)) / peak
        pts.append((60 + i / n * 1800, 480 - v * 400))
    body = stroked_path(polyline_d(pts), width=80)
    return svg("0 0 1920 960", body, ' preserveAspectRatio="none"')


def perlin_icon():
    d = ("M4 13 C9 3 13 4 17 11 C21 18 25 19 30 12 C35 5 40 6 44 14")
    return svg("0 0 48 24", stroked_path(d))


WAVE_SHAPES = ["Sine", "Ramp", "Tri", "Square", "Noise", "Chirp", "Phase Jump", "Alt Lobes",
               "Phase Flip", "Logistic", "Skew Saw"]


def file_stem(name):
    return name.lower().replace(" ", "_")


def main():
    os.makedirs(ICON_DIR, exist_ok=True)
    makers = {"Sine": sine_icon, "Ramp": ramp_icon, "Tri": tri_icon, "Square": square_icon,
              "Noise": noise_icon, "Chirp": chirp_icon}
    icons = {}
    for shape in WAVE_SHAPES:
        icons["wave_" + file_stem(shape)] = makers[shape]() if shape in makers else sampled_icon(shape)
    for name in ("awf1", "awf2", "awf3"):
        icons["lfo_" + name] = awf_icon(name)
    icons["lfo_perlin"] = perlin_icon()

    for stem, text in icons.items():
        with open(os.path.join(ICON_DIR, stem + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)
    print(f"wrote {len(icons)} icons to {os.path.relpath(ICON_DIR, ROOT)}")


if __name__ == "__main__":
    main()
