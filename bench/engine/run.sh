#!/usr/bin/env bash
# Builds the engine alone (no framework) for the plug-in's baseline x86-64
# target, runs the engine benchmark with repetitions and prints the medians
# over the repetitions: real-time factors of the block engine (what the
# processor runs), the per-frame engine and the literal path, measured block
# by block in turn (paired), with their ratios to the literal path, the
# frame's lower bound (FrameFloor.h), and the expanse sums' cost per tap at
# each vector width. Extra arguments go to the benchmark (e.g.
# --benchmark_filter=rate:48000).
#
#   bench/engine/run.sh [repetitions]
set -euo pipefail
cd "$(dirname "$0")/../.."
repetitions="${1:-5}"
shift || true
cmake -S . -B build-engine -G Ninja -DQUELOR_WITH_JUCE=OFF -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build-engine -j2 --target quelor_engine_bench > /dev/null
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
./build-engine/bench/engine/quelor_engine_bench \
    --benchmark_repetitions="$repetitions" \
    --benchmark_display_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json \
    --benchmark_filter='EnginePaired|FrameFloor|ExpanseSums' "$@" > /dev/null 2>&1
grep -m1 'model name' /proc/cpuinfo || true
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
medians = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
if not medians:  # a single repetition has no aggregates
    medians = {r["run_name"]: r for r in runs if r.get("run_type") == "iteration"}
def spread(name, counter):
    values = [r[counter] for r in runs if r.get("run_name") == name and r.get("run_type") == "iteration" and counter in r]
    return f"{min(values):.0f}-{max(values):.0f}" if values else "-"
print("Real-time factors, medians over the repetitions of the paired blocks (one block through each path in turn);")
print("in brackets: range over the repetitions; ratios against the literal path.")
print(f"{'rate':>7} {'expanse':>7} | {'block x':>16} {'per-frame x':>16} {'literal x':>14} | {'block/lit':>9} {'frame/lit':>9} | {'p10 block/lit':>13} | {'floor x':>7}")
for name, r in medians.items():
    if not name.startswith("EnginePaired/"):
        continue
    parts = dict(p.split(":") for p in name.split("/")[1:])
    floor = medians.get(name.replace("EnginePaired/", "FrameFloor/", 1))
    line = f"{parts['rate']:>7} {('on' if parts['expanse'] == '1' else 'off'):>7} |"
    line += f" {r['block_x']:5.0f} ({spread(name, 'block_x'):>9}) {r['frame_x']:5.0f} ({spread(name, 'frame_x'):>9}) {r['literal_x']:4.0f} ({spread(name, 'literal_x'):>7}) |"
    line += f" {r['block_ratio']:9.2f} {r['frame_ratio']:9.2f} | {r['block_ratio_p10']:13.2f} |"
    line += f" {floor['realtime_x']:7.0f}" if floor else "       -"
    print(line)
print()
print("The expanse stage's three sums for 256 centres (the transforms: 1024): time-stamp-counter ticks per tap per frame (and ns), ns per frame")
for name, r in medians.items():
    if not name.startswith("ExpanseSums/") or "ticks_per_tap_frame" not in r:
        continue
    parts = dict(p.split(":") for p in name.split("/")[1:])
    what = {"0": "fast convolution, 1024 centres", "1": "per frame (2 taps per vector)", "2": "SSE2 only: per frame, in turn"}.get(parts["width"], f"across frames, {parts['width']} per vector")
    print(f"{parts['rate']:>7} Hz  {what:<32} {r['ticks_per_tap_frame']:6.3f} ticks  {r['ns_per_tap_frame']:6.3f} ns  {r['ns_per_frame']:6.1f} ns/frame")
PY
