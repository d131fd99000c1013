#!/usr/bin/env python3
"""Compares the sound of two builds: the frames qv-frames prints for a set of engine cases, and held
chords rendered through the whole processor by qv-render.

    compare_engines.py OLD_BUILD_DIR NEW_BUILD_DIR [--tolerance-db -110] [--frames 12] [--seconds 1]

Each build directory holds tests/qv-frames and tests/qv-render. For every case the worst absolute
difference between the two builds is reported relative to the old build's peak of the same output
(in dB; -inf when identical). Frames are compared on "frame" (the shaped, band-limited frame) and on
the wave after slice 6 ("re", "im"). Exits 1 when a case exceeds the tolerance.
"""
import argparse
import array
import json
import math
import os
import subprocess
import sys
import tempfile

WAVE = 512


def packet(centre, width, k):
    re = [math.exp(-0.5 * ((x - centre) / width) ** 2) * math.cos(k * x) for x in range(WAVE)]
    im = [math.exp(-0.5 * ((x - centre) / width) ** 2) * math.sin(k * x) for x in range(WAVE)]
    return re, im


SHAPING = {"fmDepth_I": 0.4, "waveSmooth_I": 0.3, "preGain_I": 0.8, "peakWidth_I": 0.3, "waveStep_I": 12,
           "waveWarp_I": 0.7, "waveStretch_I": 0.3, "postGain_I": -3.0, "edgeFade_I": 0.5, "waveDamp_I": 0.2}
POTENTIALS = [[100, 1], [300, 0], [400, 11], [250, 3]]


def frame_cases():
    cases = []
    for t in range(12):
        cases.append(("potential type %d" % t, {}, [[180, t], [330, t]]))
    cases.append(("shaping chain", SHAPING, POTENTIALS))
    for mode in range(11):
        cases.append(("combined mode %d" % mode, {"combinedMode_I": mode}, POTENTIALS))
    for mode in range(5):
        cases.append(("clip mode %d" % mode, {"ampMode_I": mode, "preGain_I": 0.9}, POTENTIALS))
    for collapse in (1, 2):
        for shape in (0, 3):
            cases.append(("collapse %d shape %d" % (collapse, shape),
                          dict(SHAPING, collapseMode_I=collapse, collapseShape_I=shape), POTENTIALS))
    for edge in (0, 1, 2):
        for dirty in (0, 1):
            cases.append(("edge mode %d dirty %d" % (edge, dirty),
                          {"edgeMode_I": edge, "dirtyEdges_I": dirty, "flipEdges_I": dirty}, POTENTIALS))
    cases.append(("stereo planes", {"valueMode_I": 1, "stereoPlanes_I": 1}, POTENTIALS))
    cases.append(("single imaginary abs", {"valueMode_I": 1, "useImaginary_I": 1, "absValues_I": 1}, POTENTIALS))
    for res in (0, 1, 2):
        cases.append(("resolution %d" % res, dict(SHAPING, simFramerate_I=res), POTENTIALS))
    cases.append(("no band limit", {"bandlimit_I": 0}, POTENTIALS))
    return cases


CHORDS = [
    ("chord 16, resolution H", ["simFramerate_I=0", "simFramerate_II=0"], []),
    ("chord 16, resolution M", ["simFramerate_I=1", "simFramerate_II=1"], []),
    ("chord 16, resolution L", ["simFramerate_I=2", "simFramerate_II=2"], []),
    ("chord 16, filtered (ladder + biquad, LFO on cutoff)",
     ["simFramerate_I=0", "simFramerate_II=0", "filterEnabled_A=1", "shapeMode_A=5", "cutoff_A=0.6", "q_A=0.5",
      "filterEnabled_B=1", "shapeMode_B=0", "cutoff_B=0.7", "lfoFreqHz_1=0.3"], ["0:32:0.3"]),
    ("chord 16, serial filters", ["filterRoute_=1", "filterEnabled_A=1", "shapeMode_A=5", "cutoff_A=0.5",
                                  "q_A=0.7", "filterEnabled_B=1", "shapeMode_B=1", "cutoff_B=0.6"], []),
    ("chord 16, shaping chain, stereo planes",
     ["valueMode_I=1", "stereoPlanes_I=1", "fmDepth_II=0.4", "preGain_II=0.8", "waveWarp_II=0.7",
      "collapseMode_II=1"], []),
]


def worst_db(old, new):
    peak = max((abs(v) for v in old), default=0.0)
    diff = max((abs(a - b) if math.isfinite(a) and math.isfinite(b) else (0.0 if a == b or (a != a and b != b)
               else math.inf) for a, b in zip(old, new)), default=0.0)
    if len(old) != len(new):
        return math.inf, peak
    if diff == 0.0:
        return -math.inf, peak
    return (20 * math.log10(diff / peak) if peak > 0 else math.inf), peak


def run_frames(binary, case):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(case, f)
        name = f.name
    try:
        out = subprocess.run([binary, name], check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(name)
    frames = json.loads(out)["frames"]
    values = {}
    for key in ("frame", "re", "im"):
        values[key] = [float("nan") if v is None else v for fr in frames for v in fr[key]]
    return values


def run_render(binary, sets, routes, seconds):
    with tempfile.NamedTemporaryFile(suffix=".raw", delete=False) as f:
        name = f.name
    try:
        cmd = [binary, name, "--seconds", str(seconds)]
        for s in sets:
            cmd += ["--set", s]
        for r in routes:
            cmd += ["--route", r]
        subprocess.run(cmd, check=True, env=dict(os.environ, QV_HEADLESS="1"))
        data = array.array("f")
        with open(name, "rb") as raw:
            data.frombytes(raw.read())
        return list(data)
    finally:
        os.unlink(name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--tolerance-db", type=float, default=-110.0)
    parser.add_argument("--frames", type=int, default=12)
    parser.add_argument("--seconds", type=float, default=1.0)
    args = parser.parse_args()

    worst = -math.inf
    failed = []
    re, im = packet(200.0, 15.0, 0.4)
    for label, params, potentials in frame_cases():
        case = {"params": params, "initial_re": re, "initial_im": im, "potentials": potentials,
                "n_frames": args.frames, "sample_rate": 48000, "note": 60}
        old = run_frames(os.path.join(args.old, "tests", "qv-frames"), case)
        new = run_frames(os.path.join(args.new, "tests", "qv-frames"), case)
        parts = []
        for key in ("frame", "re", "im"):
            db, _ = worst_db(old[key], new[key])
            worst = max(worst, db)
            parts.append("%s %7.1f" % (key, db))
            if db > args.tolerance_db:
                failed.append("%s (%s)" % (label, key))
        print("frames  %-40s %s dB" % (label, "  ".join(parts)))

    for label, sets, routes in CHORDS:
        old = run_render(os.path.join(args.old, "tests", "qv-render"), sets, routes, args.seconds)
        new = run_render(os.path.join(args.new, "tests", "qv-render"), sets, routes, args.seconds)
        db, peak = worst_db(old, new)
        worst = max(worst, db)
        if db > args.tolerance_db:
            failed.append(label)
        print("render  %-52s %7.1f dB (peak %.3f)" % (label, db, peak))

    print("worst difference: %.1f dB of peak (tolerance %.1f dB)" % (worst, args.tolerance_db))
    if failed:
        print("over the tolerance: " + ", ".join(failed))
        sys.exit(1)


if __name__ == "__main__":
    main()
