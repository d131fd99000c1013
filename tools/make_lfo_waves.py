#!/usr/bin/env python3
"""Writes the three drawn LFO waves "AWF1", "AWF2" and "AWF3" into resources/lfo/.

Each wave is one cycle of 1024 points, stored as 1024 little-endian float32 values (4096 bytes), the
size of the LFO tables, so the synthesizer reads it without resampling.

How a wave is made:
  1. A sketch of the cycle is drawn from a few periodic features: Gaussian bumps (a position, a signed
     height and a width, wrapped around the cycle) and, for AWF1, a warped sine.
  2. The sketch is reduced to its first few harmonics (a discrete Fourier series with the DC term
     removed), which makes the cycle smooth and continuous across its wrap.
  3. The result is scaled so that its largest positive value is exactly +1.

The three characters:
  AWF1  a smooth hump and trough: peak +1 at 29 %, one zero crossing at 48 %, trough near -0.98 at 81 %.
  AWF2  a fast rise to +1 at 11 %, a zero crossing near 25 %, a shallow dip near 33 %, a quiet middle,
        then a strong trough near -0.93 at 91 %.
  AWF3  a click-like shape: a negative spike near -0.96 at 3 %, the peak +1 at 8 %, a small negative
        swing, then a faint decaying ripple around zero.

Python 3 standard library only. Usage: tools/make_lfo_waves.py [output folder]
(default: resources/lfo beside this script's parent folder). Run it again after changing a recipe and
commit the .bin files with it; the build embeds them as AWF1_bin, AWF2_bin and AWF3_bin.
"""

import math
import pathlib
import struct
import sys

SIZE = 1024


def wrapped_distance(x, centre):
    d = x - centre
    return d - round(d)


def bump(x, centre, height, width):
    d = wrapped_distance(x, centre)
    return height * math.exp(-0.5 * (d / width) ** 2)


def warped_sine(x, knots):
    """sin(2 pi w(x)) with w piecewise linear through the (x, w) knots: moves the sine's landmarks."""
    for (x0, w0), (x1, w1) in zip(knots, knots[1:]):
        if x0 <= x <= x1:
            w = w0 + (w1 - w0) * (x - x0) / (x1 - x0)
            return math.sin(2.0 * math.pi * w)
    return 0.0


def band_limit(values, harmonics):
    """Keeps harmonics 1..harmonics of the cycle (no DC), evaluated back on the same grid."""
    n = len(values)
    coefficients = []
    for h in range(1, harmonics + 1):
        re = sum(v * math.cos(2.0 * math.pi * h * i / n) for i, v in enumerate(values)) * 2.0 / n
        im = sum(v * math.sin(2.0 * math.pi * h * i / n) for i, v in enumerate(values)) * 2.0 / n
        coefficients.append((h, re, im))
    return [sum(re * math.cos(2.0 * math.pi * h * i / n) + im * math.sin(2.0 * math.pi * h * i / n)
                for h, re, im in coefficients)
            for i in range(n)]


def normalised(values):
    peak = max(values)
    return [v / peak for v in values]


def awf1():
    knots = [(0.0, 0.0), (0.29, 0.25), (0.48, 0.5), (0.81, 0.75), (1.0, 1.0)]
    sketch = []
    for i in range(SIZE):
        x = i / SIZE
        s = warped_sine(x, knots)
        sketch.append(s if s >= 0.0 else 1.02 * s)
    return normalised(band_limit(sketch, 6))


def awf2():
    features = [(0.11, 1.0, 0.045), (0.335, -0.42, 0.04), (0.55, 0.06, 0.05), (0.70, -0.05, 0.05),
                (0.91, -1.0, 0.042)]
    sketch = [sum(bump(i / SIZE, c, h, w) for c, h, w in features) for i in range(SIZE)]
    return normalised(band_limit(sketch, 14))


def awf3():
    features = [(0.03, -0.98, 0.014), (0.08, 1.0, 0.016), (0.135, -0.3, 0.02)]
    sketch = []
    for i in range(SIZE):
        x = i / SIZE
        value = sum(bump(x, c, h, w) for c, h, w in features)
        if x > 0.17:
            value += 0.05 * math.sin(2.0 * math.pi * 7.0 * (x - 0.17)) * math.exp(-(x - 0.17) * 4.0)
        sketch.append(value)
    return normalised(band_limit(sketch, 28))


def describe(name, values):
    top = max(range(SIZE), key=lambda i: values[i])
    bottom = min(range(SIZE), key=lambda i: values[i])
    crossings = [i for i in range(SIZE) if values[i - 1] > 0.0 >= values[i] or values[i - 1] < 0.0 <= values[i]]
    print(f"{name}: peak {values[top]:+.3f} at {100.0 * top / SIZE:.1f} %, "
          f"trough {values[bottom]:+.3f} at {100.0 * bottom / SIZE:.1f} %, "
          f"zero crossings at {', '.join(f'{100.0 * i / SIZE:.1f} %' for i in crossings)}")


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources" / "lfo"
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in (("AWF1", awf1), ("AWF2", awf2), ("AWF3", awf3)):
        values = make()
        describe(name, values)
        (folder / f"{name}.bin").write_bytes(struct.pack(f"<{SIZE}f", *values))


if __name__ == "__main__":
    main()
