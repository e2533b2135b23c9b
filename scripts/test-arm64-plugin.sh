#!/usr/bin/env bash
# The whole plug-in on 64-bit ARM: cross-builds QUELOR.vst3, QUELOR.lv2 and
# quelor-render for aarch64 (Debian's cross compiler and the private sysroot
# of scripts/arm64-sysroot.sh; the framework's manifest helpers run under
# qemu-aarch64 during the build), then renders a short programme through the
# arm64 bundle with the arm64 tool under qemu-aarch64 at a few settings and
# compares each output with this machine's render of the same file, bit for
# bit. Renders at 96 kHz with Expanse on take FFTW's transforms, which could
# round differently on another processor; they are compared too and have
# matched so far. Then packs the arm64 build (scripts/package.sh --arch
# arm64) and checks the package's architecture, dependencies, modules and
# lintian.
#
#   scripts/test-arm64-plugin.sh [NATIVE_BUILD_DIR]
#
# NATIVE_BUILD_DIR (default build/, or QUELOR_BUILD_DIR) is a built tree of
# this machine; the arm64 build goes to NATIVE_BUILD_DIR-arm64-plugin (or
# QUELOR_ARM64_PLUGIN_BUILD_DIR), which scripts/package.sh --arch arm64 packs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"

native="${1:-${QUELOR_BUILD_DIR:-$quelor_root/build}}"
build="${QUELOR_ARM64_PLUGIN_BUILD_DIR:-$native-arm64-plugin}"
log() { echo "arm64 plug-in: $*" >&2; }
started=$(date +%s)
elapsed() { echo "$(($(date +%s) - started)) s"; }

for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
    command -v "$tool" > /dev/null || { log "error: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
sysroot=$("$here/arm64-sysroot.sh")
juce=$(sed -n 's/^QUELOR_JUCE_DIR:PATH=//p' "$native/CMakeCache.txt")

log "cross build ($(elapsed))"
cmake -S "$quelor_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELOR_WARNINGS_AS_ERRORS=ON \
    -DQUELOR_BUILD_TESTS=OFF -DQUELOR_BUILD_BENCHMARKS=OFF -DQUELOR_JUCE_DIR="$juce" \
    -DCMAKE_TOOLCHAIN_FILE="$quelor_root/cmake/toolchains/aarch64-linux-gnu.cmake" \
    -DQUELOR_ARM64_SYSROOT="$sysroot" --no-warn-unused-cli > /dev/null
cmake --build "$build" -j "$jobs" --target QUELOR_VST3 QUELOR_LV2 quelor-render > /dev/null
cmake --build "$native" -j "$jobs" --target QUELOR_VST3 quelor-render quelor-demo > /dev/null
for bundle in "$build/QUELOR_artefacts/Release/VST3/QUELOR.vst3/Contents/aarch64-linux/QUELOR.so" \
    "$build/QUELOR_artefacts/Release/LV2/QUELOR.lv2/libQUELOR.so" "$build/QUELOR_artefacts/Release/LV2/QUELOR.lv2/manifest.ttl"; do
    [[ -f "$bundle" ]] || { log "error: the cross build made no $bundle"; exit 1; }
done

log "renders under qemu-aarch64 against this machine's ($(elapsed))"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu -E "LD_LIBRARY_PATH=$sysroot/usr/lib/aarch64-linux-gnu:$sysroot/lib/aarch64-linux-gnu")
"$native/tools/demo/quelor-demo" clip "$work" > /dev/null
# Four seconds of the demo clip, and the same at 96 kHz.
python3 - "$work/input.wav" "$work" <<'PY'
import struct, sys, wave
# The clip is 32-bit float WAV; keep its first four seconds, and write a copy
# that claims 96 kHz (the plug-in only sees the rate and the samples).
data = open(sys.argv[1], "rb").read()
at = data.index(b"fmt ")
channels, rate = struct.unpack_from("<HI", data, at + 10)
bits = struct.unpack_from("<H", data, at + 22)[0]
start = data.index(b"data") + 8
frames = 4 * rate
payload = data[start:start + frames * channels * bits // 8]
for name, new_rate in (("short.wav", rate), ("short96.wav", 96000)):
    header = bytearray(data[:start])
    struct.pack_into("<I", header, at + 12, new_rate)
    struct.pack_into("<I", header, at + 16, new_rate * channels * bits // 8)
    struct.pack_into("<I", header, start - 4, len(payload))
    struct.pack_into("<I", header, 4, len(header) - 8 + len(payload))
    open(f"{sys.argv[2]}/{name}", "wb").write(bytes(header) + payload)
PY
status=0
for input in short short96; do
    for settings in "--strength 40" "--strength 100 --expanse on" "--bypass --strength 100"; do
        name="$input-${settings// /}"
        # shellcheck disable=SC2086
        "$native/tools/render/quelor-render" "$work/$input.wav" "$work/$name-native.wav" $settings --bit-depth 32 --block 480 \
            --plugin "$native/QUELOR_artefacts/Release/VST3/QUELOR.vst3" > /dev/null 2>&1
        # shellcheck disable=SC2086
        "${qemu[@]}" "$build/tools/render/quelor-render" "$work/$input.wav" "$work/$name-arm64.wav" $settings --bit-depth 32 --block 480 \
            --plugin "$build/QUELOR_artefacts/Release/VST3/QUELOR.vst3" > /dev/null 2>&1
        if cmp -s "$work/$name-native.wav" "$work/$name-arm64.wav"; then
            echo "  $input $settings: identical"
        else
            echo "  $input $settings: the arm64 render differs  <- must be identical"
            status=1
        fi
    done
done

log "arm64 package and archive ($(elapsed))"
# Packed from this build, with the dependencies worked out against Debian's
# arm64 libraries: the package must name them as the amd64 one does, carry
# the arm64 modules, and pass lintian.
QUELOR_ARM64_PLUGIN_BUILD_DIR="$build" QUELOR_DIST_DIR="$work/dist" "$here/package.sh" --arch arm64 > /dev/null 2>&1 \
    || { log "error: scripts/package.sh --arch arm64 failed"; exit 1; }
deb="$work/dist/quelor_$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")_arm64.deb"
[[ "$(dpkg-deb --field "$deb" Architecture)" == arm64 ]] || { echo "  the package is not arm64"; status=1; }
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libstdc++6 libgcc-s1 libx11-6 libpng16-16 libfreetype6 libfontconfig1 libjpeg62-turbo libflac12 zlib1g; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] || { echo "  Depends lacks $library: $depends"; status=1; }
done
dpkg-deb --contents "$deb" > "$work/contents"
grep -q ' \./usr/lib/vst3/QUELOR.vst3/Contents/aarch64-linux/QUELOR.so$' "$work/contents" || { echo "  the package has no arm64 VST3 module"; status=1; }
grep -q ' \./usr/lib/lv2/QUELOR.lv2/libQUELOR.so$' "$work/contents" || { echo "  the package has no LV2 module"; status=1; }
if lintian "$deb" 2> /dev/null | grep '^E: '; then
    echo "  lintian reports errors on the arm64 package"
    status=1
fi
((status == 0)) && echo "  $(basename "$deb") and its archive: Depends $depends; lintian clean"
log "done ($(elapsed))"
exit "$status"
