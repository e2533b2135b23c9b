#!/usr/bin/env bash
# The main job: installs what is missing, builds QUELOR.vst3 and QUELOR.lv2 and
# installs a copy of each into the per-user folders (~/.vst3, ~/.lv2).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"

"$here/setup.sh"

build="${QUELOR_BUILD_DIR:-$quelor_root/build}"
cmake -S "$quelor_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j "$jobs" --target QUELOR_VST3 QUELOR_LV2

# Each bundle is copied beside its destination and then moved into place, so
# that a host scanning meanwhile never sees half a bundle.
install_bundle() {
    local bundle=$1 folder=$2 name
    name=$(basename "$bundle")
    mkdir -p "$folder"
    rm -rf "$folder/$name.new"
    cp -R "$bundle" "$folder/$name.new"
    rm -rf "${folder:?}/$name"
    mv "$folder/$name.new" "$folder/$name"
    echo "build: installed $name into $folder/$name"
}
destination="${QUELOR_VST3_INSTALL_DIR:-$HOME/.vst3}"
install_bundle "$build/QUELOR_artefacts/Release/VST3/QUELOR.vst3" "$destination"
install_bundle "$build/QUELOR_artefacts/Release/LV2/QUELOR.lv2" "${QUELOR_LV2_INSTALL_DIR:-$HOME/.lv2}"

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
