#!/usr/bin/env python3
"""Peak resident memory and time per minute of audio of quelor-render.

Renders generated inputs (48 kHz stereo 24-bit of 1, 10 and 60 minutes, and
10 minutes at 192 kHz) through a quelor-render, or through two of them in
turn (paired runs, for a before and after), and prints the medians over the
rounds. The inputs are made with sox in a temporary folder and removed
afterwards; the 60-minute one needs about 1.5 GB of disk.

    bench/render/run.py [--rounds 3] [--before OLD_QUELOR_RENDER] [--plugin BUNDLE] [QUELOR_RENDER]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
inputs = [("48 kHz, 1 min", 48000, 1), ("48 kHz, 10 min", 48000, 10), ("48 kHz, 60 min", 48000, 60), ("192 kHz, 10 min", 192000, 10)]


def measure(tool, source, plugin, folder):
    """Runs one render; returns the child's peak resident size (MB) and its wall time (s)."""
    out = os.path.join(folder, "out.wav")
    command = [tool, source, out, "--force"] + (["--plugin", plugin] if plugin else [])
    started = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.monotonic() - started
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{' '.join(command)} failed")
    os.remove(out)
    return usage.ru_maxrss / 1024.0, elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool", nargs="?", default=os.path.join(root, "build", "tools", "render", "quelor-render"))
    parser.add_argument("--before", help="another quelor-render, run in turn with the first")
    parser.add_argument("--plugin", help="the VST3 bundle both load (default: each tool's own)")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    tools = [("before", args.before)] if args.before else []
    tools.append(("now", args.tool))

    folder = tempfile.mkdtemp(prefix="quelor-render-bench-")
    try:
        print(f"{'input':<18}{'tool':<8}{'peak memory':>14}{'s per minute':>14}")
        for name, rate, minutes in inputs:
            source = os.path.join(folder, f"in-{rate}-{minutes}.wav")
            subprocess.run(["sox", "-n", "-r", str(rate), "-c", "2", "-b", "24", source,
                            "synth", str(minutes * 60), "pinknoise", "vol", "0.5"], check=True)
            results = {label: [] for label, _ in tools}
            for _ in range(args.rounds):
                for label, tool in tools:
                    results[label].append(measure(tool, source, args.plugin, folder))
            for label, _ in tools:
                memory = statistics.median(m for m, _ in results[label])
                seconds = statistics.median(t for _, t in results[label]) / minutes
                print(f"{name:<18}{label:<8}{memory:>11.1f} MB{seconds:>14.3f}")
            os.remove(source)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
