#!/usr/bin/env bash
# Builds the engine alone (no framework) for the plug-in's baseline x86-64
# target, runs the engine benchmark with repetitions and prints the medians
# over the repetitions: real-time factors of the engine's own path and of the
# reference path measured separately, and the same measured block by block
# in alternation (paired), with their ratio, as medians of the block times and
# as their tenth percentile (the undisturbed speed), and the frame's lower
# bound (FrameFloor.h) for comparison. Extra arguments go to the
# benchmark (e.g. --benchmark_filter=rate:48000).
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
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json "$@" > /dev/null 2>&1
grep -m1 'model name' /proc/cpuinfo || true
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
medians = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
if not medians:  # a single repetition has no aggregates
    medians = {r["run_name"]: r for r in runs if r.get("run_type") == "iteration"}
print(f"{'rate':>7} {'expanse':>7} | {'engine x':>9} {'reference x':>11} {'ratio':>6} | {'paired: engine x':>16} {'reference x':>11} {'ratio':>6} | {'p10: engine x':>13} {'reference x':>11} {'ratio':>6} | {'floor x':>7}")
for name, r in medians.items():
    if not name.startswith("Engine/"):
        continue
    ref = medians.get(name.replace("Engine/", "EngineReference/", 1))
    floor = medians.get(name.replace("Engine/", "FrameFloor/", 1))
    paired = medians.get(name.replace("Engine/", "EnginePaired/", 1))
    parts = dict(p.split(":") for p in name.split("/")[1:])
    fast_x = r["realtime_x"]
    ref_x = ref["realtime_x"] if ref else float("nan")
    line = f"{parts['rate']:>7} {('on' if parts['expanse'] == '1' else 'off'):>7} | {fast_x:9.0f} {ref_x:11.0f} {fast_x / ref_x:6.2f} |"
    if paired:
        line += f" {paired['engine_x']:16.0f} {paired['reference_x']:11.0f} {paired['ratio']:6.2f} |"
        line += f" {paired['engine_x_p10']:13.0f} {paired['reference_x_p10']:11.0f} {paired['ratio_p10']:6.2f}"
    if floor:
        line += f" | {floor['realtime_x']:7.0f}"
    print(line)
PY
