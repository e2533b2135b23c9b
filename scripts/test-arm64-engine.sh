#!/usr/bin/env bash
# The engine on 64-bit ARM: cross-builds the engine and its tests for aarch64
# (Debian's cross compiler, the private sysroot of scripts/arm64-sysroot.sh,
# GoogleTest built from /usr/src/googletest, all cached), runs the engine
# suite under qemu-aarch64, and compares the engine's outputs with this
# machine's sample by sample (tests/engine/EngineFingerprints.cpp): the same
# bits wherever the direct sums take the samples; where FFTW's transforms do
# (88.2 kHz and up with Expanse on) it prints how far the two differ and fails
# above the transforms' documented rounding (cross-engine.sh).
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
# build of this machine; the arm64 build goes beside it, with -arm64 added to
# its name (or to QUELOR_ARM64_BUILD_DIR).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
source "$here/cross-engine.sh"

native="${1:-${QUELOR_BUILD_DIR:-$quelor_root/build}}"
for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
    command -v "$tool" > /dev/null || { echo "arm64 engine: error: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

cross_runner=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
cross_cmake=(-DQUELOR_ARM64_SYSROOT="$("$here/arm64-sysroot.sh")")
cross_filter='-BlockProcessing.GivesTheFramesOfProcessSample*:BlockProcessing.MatchesProcessSampleWithinRounding*:FastPath.MatchesTheReferenceOnLongFullScaleProgramme'
[[ "${QUELOR_ARM64_WHOLE_SUITE:-0}" == 1 ]] && cross_filter='*'
cross_engine arm64 "$quelor_root/cmake/toolchains/aarch64-linux-gnu.cmake" "$native" "${QUELOR_ARM64_BUILD_DIR:-$native-arm64}"
