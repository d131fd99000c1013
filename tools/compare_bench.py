#!/usr/bin/env python3
"""Runs two builds of qv-bench alternately and compares their medians.

    compare_bench.py OLD_BENCH NEW_BENCH [--filter REGEX] [--runs N] [--min-time S] [--time real|cpu]

Each round runs the old binary, then the new one (the order swaps every round, so that neither always
runs on a warmer or busier machine), each with the same --benchmark_filter. Prints, per benchmark, the
median real time of each build and the ratio new / old, and, where both are present, the ratio of
Frame_Default to Frame_Default_FftOnly within each build. On a machine shared with other work, CPU
time (--time cpu) leaves out the time the benchmark waited for a core.
"""
import argparse
import json
import statistics
import subprocess
import sys


def run_once(binary, pattern, min_time, kind):
    out = subprocess.run(
        [binary, "--benchmark_filter=" + pattern, "--benchmark_format=json",
         "--benchmark_min_time=%g" % min_time],
        check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        times[b["name"]] = b[kind + "_time"] * unit
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--filter", default=".")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.5)
    parser.add_argument("--time", choices=("real", "cpu"), default="real")
    args = parser.parse_args()

    samples = {"old": {}, "new": {}}
    for r in range(args.runs):
        order = [("old", args.old), ("new", args.new)]
        if r % 2:
            order.reverse()
        for which, binary in order:
            for name, t in run_once(binary, args.filter, args.min_time, args.time).items():
                samples[which].setdefault(name, []).append(t)
        print("round %d of %d done" % (r + 1, args.runs), file=sys.stderr)

    med = {w: {n: statistics.median(v) for n, v in s.items()} for w, s in samples.items()}
    names = sorted(set(med["old"]) | set(med["new"]))
    print("%-36s %12s %12s %8s" % ("%s time, median of %d (us)" % (args.time, args.runs), "old", "new", "new/old"))
    for n in names:
        o, w = med["old"].get(n), med["new"].get(n)
        ratio = "%8.3f" % (w / o) if o and w else "%8s" % "-"
        print("%-36s %12s %12s %s" % (n, "%.3f" % o if o else "-", "%.3f" % w if w else "-", ratio))
    for w in ("old", "new"):
        m = med[w]
        if "Frame_Default" in m and "Frame_Default_FftOnly" in m:
            print("%s: Frame_Default / Frame_Default_FftOnly = %.3f" %
                  (w, m["Frame_Default"] / m["Frame_Default_FftOnly"]))


if __name__ == "__main__":
    main()
