#!/usr/bin/env bash
# The engine on 64-bit ARM: cross-builds the engine and its tests for aarch64
# (Debian's cross compiler, the private sysroot of scripts/arm64-sysroot.sh,
# GoogleTest built from /usr/src/googletest, all cached), runs the engine
# suite under qemu-aarch64, and compares the engine's outputs with this
# machine's sample by sample (tests/engine/EngineFingerprints.cpp): the same
# bits wherever the direct sums take the samples; where FFTW's transforms do
# (88.2 kHz and up with Expanse on) it prints how far the two differ and fails
# above the transforms' documented rounding.
#
# Emulation is slow, so the suite leaves out its three longest tests (over
# two thirds of its time under qemu): the block engine against the per-frame
# one over every block pattern (on ARM both take the same per-frame sums, and
# the comparison with this machine's outputs checks those sums to the bit),
# the same with the transforms (the outputs' comparison covers them too), and
# the fast maths over a long programme (the maths' own range test stays).
# QUELOR_ARM64_WHOLE_SUITE=1 runs everything.
#
#   scripts/test-arm64-engine.sh [NATIVE_BUILD_DIR]
#
# NATIVE_BUILD_DIR (default build/, or QUELOR_BUILD_DIR) is a configured
# build of this machine; the arm64 build goes to build-arm64/ beside it
# (or QUELOR_ARM64_BUILD_DIR).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"

native="${1:-${QUELOR_BUILD_DIR:-$quelor_root/build}}"
build="${QUELOR_ARM64_BUILD_DIR:-$native-arm64}"
toolchain="$quelor_root/cmake/toolchains/aarch64-linux-gnu.cmake"
log() { echo "arm64 engine: $*" >&2; }
started=$(date +%s)
elapsed() { echo "$(($(date +%s) - started)) s"; }

for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
    command -v "$tool" > /dev/null || { log "error: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
sysroot=$("$here/arm64-sysroot.sh")

# GoogleTest for arm64, once per version of Debian's googletest source.
gtest_version=$(dpkg-query -W -f='${Version}' googletest 2> /dev/null || dpkg-query -W -f='${Version}' libgtest-dev)
gtest="$QUELOR_CACHE_DIR/arm64-googletest"
if [[ "$(cat "$gtest/.version" 2> /dev/null)" != "$gtest_version" ]]; then
    log "building GoogleTest $gtest_version for arm64"
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    rm -rf "$gtest"
    cmake -S /usr/src/googletest -B "$scratch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUELOR_ARM64_SYSROOT="$sysroot" -DCMAKE_INSTALL_PREFIX="$gtest" > /dev/null
    cmake --build "$scratch" -j "$jobs" > /dev/null
    cmake --install "$scratch" > /dev/null
    echo "$gtest_version" > "$gtest/.version"
fi

log "cross build ($(elapsed))"
cmake -S "$quelor_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELOR_WARNINGS_AS_ERRORS=ON \
    -DQUELOR_WITH_JUCE=OFF -DQUELOR_BUILD_BENCHMARKS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUELOR_ARM64_SYSROOT="$sysroot" \
    -DGTest_DIR="$gtest/lib/cmake/GTest" --no-warn-unused-cli > /dev/null
cmake --build "$build" -j "$jobs" --target quelor_engine_tests quelor_engine_fingerprints > /dev/null
cmake --build "$native" -j "$jobs" --target quelor_engine_fingerprints > /dev/null

log "engine suite under qemu-aarch64 ($(elapsed))"
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
filter='-BlockProcessing.GivesTheFramesOfProcessSample*:BlockProcessing.MatchesProcessSampleWithinRounding*:FastPath.MatchesTheReferenceOnLongFullScaleProgramme'
[[ "${QUELOR_ARM64_WHOLE_SUITE:-0}" == 1 ]] && filter='*'
"${qemu[@]}" "$build/tests/engine/quelor_engine_tests" --gtest_brief=1 --gtest_filter="$filter"

log "outputs against this machine's ($(elapsed))"
samples=$(mktemp -d)
trap 'rm -rf "$samples" "${scratch:-}"' EXIT
mkdir -p "$samples/native" "$samples/arm64"
"$native/tests/engine/quelor_engine_fingerprints" "$samples/native" > "$samples/native.txt"
"${qemu[@]}" "$build/tests/engine/quelor_engine_fingerprints" "$samples/arm64" > "$samples/arm64.txt"
python3 - "$samples" <<'PY'
import array, sys
root = sys.argv[1]
def lines(name):
    return dict(l.split() for l in open(f"{root}/{name}.txt"))
native, arm = lines("native"), lines("arm64")
assert native.keys() == arm.keys() and native, "the two runs printed different settings"
failed = False
for name in native:
    if native[name] == arm[name]:
        print(f"  {name}: identical")
        continue
    a = array.array("f"); a.frombytes(open(f"{root}/native/{name}.f32", "rb").read())
    b = array.array("f"); b.frombytes(open(f"{root}/arm64/{name}.f32", "rb").read())
    differing = sum(1 for x, y in zip(a, b) if x != y)
    largest = max(abs(x - y) for x, y in zip(a, b))
    # Only FFTW's transforms may round differently on another processor, and
    # then by no more than they differ from the direct sums.
    allowed = name.endswith("-transforms")
    print(f"  {name}: {differing} of {len(a)} samples differ, by at most {largest:.3g}" + ("" if allowed else "  <- must be identical"))
    failed = failed or not allowed or largest > 1e-6
sys.exit(1 if failed else 0)
PY
log "done ($(elapsed))"
