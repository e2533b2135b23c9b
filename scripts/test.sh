#!/usr/bin/env bash
# The test command: installs what is missing, builds everything (plug-in, tools,
# tests) and runs the whole suite and the style check, which includes packing the
# Debian package and the archive with scripts/package.sh into the build tree and
# checking them (tests/package); then runs the suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer (with a bounded libFuzzer
# run on the state loader) and the threading tests under ThreadSanitizer.
# QUELOR_SKIP_SANITIZERS=1 stops after the first run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"

"$here/setup.sh"
"$here/check-format.sh"

phase() { echo "== test: $1 ($(($(date +%s) - started)) s so far)"; }
started=$(date +%s)
build="${QUELOR_BUILD_DIR:-$quelor_root/build}"

phase "release build"
cmake -S "$quelor_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELOR_WARNINGS_AS_ERRORS=ON > /dev/null
cmake --build "$build" -j "$jobs"
phase "release tests"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600)
phase "arm64 engine under qemu-aarch64" && "$here/test-arm64-engine.sh" "$build"
phase "arm64 plug-in: cross build, renders under qemu-aarch64" && "$here/test-arm64-plugin.sh" "$build"
phase "Windows engine: MinGW build under wine" && "$here/test-windows-engine.sh" "$build"

[[ "${QUELOR_SKIP_SANITIZERS:-0}" == 1 ]] && exit 0

# The sanitizer builds use clang, which also brings libFuzzer.
export ASAN_OPTIONS="detect_leaks=0" # the build runs the plug-in to write its manifest
phase "address and undefined-behaviour sanitizer build"
cmake -S "$quelor_root" -B "$build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUELOR_SANITIZE=address,undefined -DQUELOR_WARNINGS_AS_ERRORS=ON \
    -DQUELOR_BUILD_FUZZERS=ON -DQUELOR_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build-asan" -j "$jobs"
phase "tests under address and undefined-behaviour sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$build-asan" && ctest --output-on-failure -j "$jobs" --timeout 900)
phase "state fuzzing (60 s)"
corpus=$(mktemp -d)
cp "$quelor_root"/tests/fuzz/seeds/* "$corpus"
# libFuzzer links its own runtime first; the shared sanitizer runtime still works.
ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" "$build-asan/tests/fuzz/quelor_state_fuzzer" \
    -max_total_time=60 -max_len=4096 -dict="$quelor_root/tests/fuzz/state.dict" -print_final_stats=1 "$corpus" 2>&1 | tail -n 8
rm -rf "$corpus"

phase "thread sanitizer build"
cmake -S "$quelor_root" -B "$build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUELOR_SANITIZE=thread -DQUELOR_WARNINGS_AS_ERRORS=ON \
    -DQUELOR_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build-tsan" -j "$jobs" --target quelor_thread_tests
phase "threading tests under thread sanitizer"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$build-tsan/tests/threads/quelor_thread_tests"

# Everything above stops the script on the first failure, so reaching here means all passed.
count() { (cd "$1" && ctest -N | awk '/Total Tests/ {print $3}'); }
threads=$("$build-tsan/tests/threads/quelor_thread_tests" --gtest_list_tests | grep -c '^  ')
phase "done"
echo "tests: $(($(count "$build") + $(count "$build-asan") + threads)) passed, 0 failed"
