#!/usr/bin/env bash
# The main job: installs what is missing, builds QUELOR.vst3 and installs a copy
# into the per-user VST3 folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"

"$here/setup.sh"

build="${QUELOR_BUILD_DIR:-$quelor_root/build}"
cmake -S "$quelor_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j "$jobs" --target QUELOR_VST3

bundle="$build/QUELOR_artefacts/Release/VST3/QUELOR.vst3"
destination="${QUELOR_VST3_INSTALL_DIR:-$HOME/.vst3}"
mkdir -p "$destination"
rm -rf "$destination/QUELOR.vst3.new"
cp -R "$bundle" "$destination/QUELOR.vst3.new"
rm -rf "$destination/QUELOR.vst3"
mv "$destination/QUELOR.vst3.new" "$destination/QUELOR.vst3"
echo "build: installed QUELOR.vst3 into $destination/QUELOR.vst3"

# The demo: a short generated clip rendered through the installed plug-in at
# several settings, and pictures of what changed.
cmake --build "$build" -j "$jobs" --target quelor-render quelor-demo
demo="${QUELOR_DEMO_DIR:-$quelor_root/demo}"
mkdir -p "$demo"
render="$build/tools/render/quelor-render"
plugin=(--plugin "$destination/QUELOR.vst3")
"$build/tools/demo/quelor-demo" clip "$demo" > /dev/null
for strength in 0 40 100; do
    "$render" "$demo/input.wav" "$demo/strength-$strength.wav" --strength "$strength" --bit-depth 32 --force "${plugin[@]}"
    "$render" "$demo/input.wav" "$demo/strength-$strength-expanse.wav" --strength "$strength" --expanse on --bit-depth 32 --force "${plugin[@]}"
done
"$build/tools/demo/quelor-demo" plots "$demo" > /dev/null
echo "build: demo audio and plots are in $demo"
