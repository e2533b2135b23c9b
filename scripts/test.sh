#!/usr/bin/env bash
# The test command: installs what is missing, builds everything (plug-in, tools,
# tests) and runs the whole suite, then checks the house style.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"

"$here/setup.sh"

build="${QUELOR_BUILD_DIR:-$quelor_root/build}"
start=$(date +%s)
cmake -S "$quelor_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j "$jobs"
echo "test: build took $(($(date +%s) - start)) s"

"$here/check-format.sh"

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
