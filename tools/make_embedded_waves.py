#!/usr/bin/env python3
"""Writes the 24 embedded single-cycle waves of the wave tool into resources/waves/.

Every file is a RIFF WAVE, PCM 16 bits, 44,100 Hz, named after its wave ("Line and Bump.wav"). The
build embeds them as Line_and_Bump_wav and so on. Four forms are used, by wave:

  168 frames, mono, chunks fmt + data                      (380 bytes)   Choir
  337 frames, mono, chunks fmt + data                      (718 bytes)   FMy, Harmony, Harsh, Multi Cycle,
                                                                         Noisy, Sine Chipped, Toothy, Tuba
  600 frames, mono, chunks fmt + data + smpl + acid        (1344 bytes)  Harmonic, Saw Soft, Sine, Square,
                                                                         Steppy
  337 frames, stereo, chunks fmt + data                    (1392 bytes)  Line and Bump, Ocean, Organ, Piano,
                                                                         Round Teeth, Saw Line, Saw Nasty,
                                                                         Sine Wavy, Strings, Wavy Ramp

Each wave is a function of the phase x in 0..1 (one cycle over the whole file, "Multi Cycle" excepted),
normalised to a peak of 0.9 full scale. The second channel of a stereo wave is the same shape shifted by
a quarter cycle with its harmonics tilted, so the two channels differ.

Python 3 standard library only, deterministic (the noise comes from a fixed-seed generator).
Usage: tools/make_embedded_waves.py [output folder] (default: resources/waves beside tools/).
"""

import math
import pathlib
import random
import struct
import sys

RATE = 44100
TAU = 2.0 * math.pi


def harmonics(x, amps, phases=None):
    phases = phases or [0.0] * len(amps)
    return sum(a * math.sin(TAU * (k + 1) * x + p) for k, (a, p) in enumerate(zip(amps, phases)))


def saw(x):
    return 2.0 * (x % 1.0) - 1.0


def soft_saw(x, n=8):
    return sum(((-1) ** (k + 1)) * math.sin(TAU * k * x) / k for k in range(1, n + 1))


def square_wave(x):
    return 1.0 if (x % 1.0) < 0.5 else -1.0


_noise = random.Random(20240613)
NOISE_TABLE = [_noise.uniform(-1.0, 1.0) for _ in range(64)]


def smooth_noise(x):
    t = (x % 1.0) * len(NOISE_TABLE)
    i = int(t)
    f = t - i
    a = NOISE_TABLE[i % len(NOISE_TABLE)]
    b = NOISE_TABLE[(i + 1) % len(NOISE_TABLE)]
    return a + (b - a) * (0.5 - 0.5 * math.cos(math.pi * f))


SHAPES = {
    "Choir": lambda x: harmonics(x, [1.0, 0.15, 0.5, 0.1, 0.35, 0.05, 0.2], [0, 0.4, 1.1, 0, 2.0, 0, 0.7]),
    "FMy": lambda x: math.sin(TAU * x + 2.4 * math.sin(TAU * 3 * x)),
    "Harmonic": lambda x: harmonics(x, [1.0 / k for k in range(1, 13)]) * 0.8,
    "Harmony": lambda x: math.sin(TAU * x) + 0.6 * math.sin(TAU * 2 * x + 0.5) + 0.45 * math.sin(TAU * 3 * x + 1.0),
    "Harsh": lambda x: math.copysign(abs(math.sin(TAU * x) + 0.7 * math.sin(TAU * 7 * x)) ** 0.3,
                                     math.sin(TAU * x) + 0.7 * math.sin(TAU * 7 * x)),
    "Line and Bump": lambda x: saw(x) * 0.6 + 1.2 * math.exp(-((x - 0.5) / 0.07) ** 2),
    "Multi Cycle": lambda x: math.sin(TAU * 4 * x) * (0.5 + 0.5 * math.sin(TAU * x)),
    "Noisy": lambda x: math.sin(TAU * x) + 0.45 * smooth_noise(x * 3.0),
    "Ocean": lambda x: smooth_noise(x) + 0.5 * math.sin(TAU * x) + 0.3 * smooth_noise(4.0 * x + 0.37),
    "Organ": lambda x: harmonics(x, [1.0, 0.8, 0.0, 0.6, 0.0, 0.0, 0.0, 0.4]),
    "Piano": lambda x: harmonics(x, [1.0, 0.5, 0.32, 0.2, 0.12, 0.07, 0.04], [0, 0.3, 0.9, 1.7, 2.2, 0.4, 1.0]),
    "Round Teeth": lambda x: math.copysign(abs(math.sin(TAU * 6 * x)) ** 0.5, math.sin(TAU * 6 * x)) * (1.0 - x * 0.5),
    "Saw Line": lambda x: saw(x),
    "Saw Nasty": lambda x: saw(x) + 0.35 * saw(5.0 * x) + 0.2 * square_wave(11.0 * x),
    "Saw Soft": lambda x: soft_saw(x, 6),
    "Sine Chipped": lambda x: max(-0.6, min(0.85, math.sin(TAU * x))),
    "Sine Wavy": lambda x: math.sin(TAU * x) + 0.2 * math.sin(TAU * 9 * x),
    "Sine": lambda x: math.sin(TAU * x),
    "Square": lambda x: harmonics(x, [(1.0 / k if k % 2 == 1 else 0.0) for k in range(1, 30)]),
    "Steppy": lambda x: math.floor(8.0 * (0.5 + 0.5 * math.sin(TAU * x))) / 4.0 - 1.0,
    "Strings": lambda x: soft_saw(x, 14) * 0.8 + 0.15 * math.sin(TAU * 2 * x + 1.3),
    "Toothy": lambda x: saw(4.0 * x) * (0.4 + 0.6 * abs(math.sin(math.pi * x))),
    "Tuba": lambda x: harmonics(x, [1.0, 0.7, 0.3, 0.12, 0.05]) + 0.3 * math.sin(TAU * x) ** 3,
    "Wavy Ramp": lambda x: saw(x) * 0.7 + 0.3 * math.sin(TAU * 5 * x),
}

MONO_168 = ["Choir"]
MONO_337 = ["FMy", "Harmony", "Harsh", "Multi Cycle", "Noisy", "Sine Chipped", "Toothy", "Tuba"]
MONO_600_LOOPED = ["Harmonic", "Saw Soft", "Sine", "Square", "Steppy"]
STEREO_337 = ["Line and Bump", "Ocean", "Organ", "Piano", "Round Teeth", "Saw Line", "Saw Nasty", "Sine Wavy",
              "Strings", "Wavy Ramp"]


def second_channel(shape):
    return lambda x: 0.8 * shape((x + 0.25) % 1.0) + 0.2 * shape((3.0 * x) % 1.0)


def render(shape, frames):
    values = [shape(i / frames) for i in range(frames)]
    mean = sum(values) / frames
    values = [v - mean for v in values]
    peak = max(abs(v) for v in values) or 1.0
    return [max(-32768, min(32767, round(0.9 * 32767 * v / peak))) for v in values]


def chunk(tag, payload):
    return tag + struct.pack("<I", len(payload)) + payload


def fmt_chunk(channels):
    block = 2 * channels
    return chunk(b"fmt ", struct.pack("<HHIIHH", 1, channels, RATE, RATE * block, block, 16))


def data_chunk(channel_values):
    frames = len(channel_values[0])
    samples = [channel[i] for i in range(frames) for channel in channel_values]
    return chunk(b"data", struct.pack("<%dh" % len(samples), *samples))


def smpl_chunk(frames):
    # One forward loop over the whole cycle, root note middle C.
    period_ns = round(1e9 / RATE)
    header = struct.pack("<9I", 0, 0, period_ns, 60, 0, 0, 0, 1, 0)
    loop = struct.pack("<6I", 0, 0, 0, frames - 1, 0, 0)
    return chunk(b"smpl", header + loop)


def acid_chunk():
    # One-shot off, root note set, root 60, 4/4, one beat at 120 bpm.
    return chunk(b"acid", struct.pack("<IHHfIHHf", 0x2, 60, 0x8000, 0.0, 1, 4, 4, 120.0))


def wave_file(chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def build(name):
    shape = SHAPES[name]
    if name in MONO_168:
        return wave_file([fmt_chunk(1), data_chunk([render(shape, 168)])])
    if name in MONO_337:
        return wave_file([fmt_chunk(1), data_chunk([render(shape, 337)])])
    if name in MONO_600_LOOPED:
        return wave_file([fmt_chunk(1), data_chunk([render(shape, 600)]), smpl_chunk(600), acid_chunk()])
    return wave_file([fmt_chunk(2), data_chunk([render(shape, 337), render(second_channel(shape), 337)])])


EXPECTED_SIZES = {**{n: 380 for n in MONO_168}, **{n: 718 for n in MONO_337},
                  **{n: 1344 for n in MONO_600_LOOPED}, **{n: 1392 for n in STEREO_337}}


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "resources" / "waves"
    folder.mkdir(parents=True, exist_ok=True)
    assert len(SHAPES) == 24 and set(SHAPES) == set(EXPECTED_SIZES)
    for name in SHAPES:
        data = build(name)
        assert len(data) == EXPECTED_SIZES[name], (name, len(data))
        (folder / (name + ".wav")).write_bytes(data)
    print("wrote %d waves to %s" % (len(SHAPES), folder))


if __name__ == "__main__":
    main()
