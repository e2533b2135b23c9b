#!/usr/bin/env python3
"""Compares two runs of quelor_engine_fingerprints (one of this machine, one
of another processor or system) made with a folder argument: FOLDER/NAME.txt
holds the lines, FOLDER/NAME/ the raw samples.

    scripts/compare-engine-outputs.py FOLDER NATIVE OTHER

Every setting must give the same bits, except where FFTW's transforms take
the sums (settings named ...-transforms): their rounding may differ by
another build of FFTW, by no more than the transforms differ from the direct
sums (1e-6). Prints one line per setting; exits 1 on a larger difference."""

import array
import sys

folder, native, other = sys.argv[1:4]


def lines(name):
    with open(f"{folder}/{name}.txt") as f:
        return dict(line.split() for line in f if line.strip())


def samples(run, setting):
    values = array.array("f")
    with open(f"{folder}/{run}/{setting}.f32", "rb") as f:
        values.frombytes(f.read())
    return values


ours, theirs = lines(native), lines(other)
if ours.keys() != theirs.keys() or not ours:
    sys.exit("the two runs printed different settings")
failed = False
for setting in ours:
    if ours[setting] == theirs[setting]:
        print(f"  {setting}: identical")
        continue
    a, b = samples(native, setting), samples(other, setting)
    differing = sum(1 for x, y in zip(a, b) if x != y)
    largest = max(abs(x - y) for x, y in zip(a, b))
    allowed = setting.endswith("-transforms")
    print(f"  {setting}: {differing} of {len(a)} samples differ, by at most {largest:.3g}" + ("" if allowed else "  <- must be identical"))
    failed = failed or not allowed or largest > 1e-6
sys.exit(1 if failed else 0)
