# Sourced by the scripts that test the engine built for another processor or
# system (test-arm64-engine.sh, test-windows-engine.sh), after env.sh:
# GoogleTest built from /usr/src/googletest with the cross toolchain (cached
# per toolchain and googletest version), the engine's suite and its
# fingerprint program cross-built, the suite run through an emulator, and the
# engine's outputs compared with this machine's (compare-engine-outputs.py).
#
#   cross_runner=(EMULATOR ARGS...)        how to run the other machine's programs
#   cross_cmake=(CMAKE ARGS...)            what the toolchain needs besides its file
#   cross_filter='GTEST FILTER'            which tests run under emulation
#   cross_engine NAME TOOLCHAIN NATIVE_BUILD BUILD

cross_log() { echo "$cross_name engine: $*" >&2; }
cross_elapsed() { echo "$(($(date +%s) - cross_started)) s"; }

cross_engine() {
    cross_name="$1"
    local toolchain="$2" native="$3" build="$4" gtest version scratch samples exe=""
    cross_started=$(date +%s)

    version=$(dpkg-query -W -f='${Version}' googletest 2> /dev/null || dpkg-query -W -f='${Version}' libgtest-dev)
    gtest="$QUELOR_CACHE_DIR/$cross_name-googletest"
    if [[ "$(cat "$gtest/.version" 2> /dev/null)" != "$version" ]]; then
        cross_log "building GoogleTest $version"
        scratch=$(mktemp -d)
        rm -rf "$gtest"
        cmake -S /usr/src/googletest -B "$scratch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${cross_cmake[@]}" -DCMAKE_INSTALL_PREFIX="$gtest" --no-warn-unused-cli > /dev/null
        cmake --build "$scratch" -j "$jobs" > /dev/null
        cmake --install "$scratch" > /dev/null
        rm -rf "$scratch"
        echo "$version" > "$gtest/.version"
    fi

    cross_log "cross build ($(cross_elapsed))"
    cmake -S "$quelor_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELOR_WARNINGS_AS_ERRORS=ON \
        -DQUELOR_WITH_JUCE=OFF -DQUELOR_BUILD_BENCHMARKS=OFF -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${cross_cmake[@]}" \
        -DGTest_DIR="$gtest/lib/cmake/GTest" --no-warn-unused-cli > /dev/null
    cmake --build "$build" -j "$jobs" --target quelor_engine_tests quelor_engine_fingerprints > /dev/null
    cmake --build "$native" -j "$jobs" --target quelor_engine_fingerprints > /dev/null
    [[ -f "$build/tests/engine/quelor_engine_tests.exe" ]] && exe=.exe

    cross_log "engine suite under ${cross_runner[0]##*/} ($(cross_elapsed))"
    "${cross_runner[@]}" "$build/tests/engine/quelor_engine_tests$exe" --gtest_brief=1 --gtest_filter="$cross_filter"

    cross_log "outputs against this machine's ($(cross_elapsed))"
    samples=$(mktemp -d)
    mkdir -p "$samples/native" "$samples/$cross_name"
    "$native/tests/engine/quelor_engine_fingerprints" "$samples/native" > "$samples/native.txt"
    # Windows programs end their lines with CR LF.
    "${cross_runner[@]}" "$build/tests/engine/quelor_engine_fingerprints$exe" "$samples/$cross_name" | tr -d '\r' > "$samples/$cross_name.txt"
    local status=0
    "$here/compare-engine-outputs.py" "$samples" native "$cross_name" || status=$?
    rm -rf "$samples"
    cross_log "done ($(cross_elapsed))"
    return "$status"
}
