#!/usr/bin/env bash
# The engine on 64-bit Windows: cross-builds the engine and its tests with
# Debian's MinGW compiler (FFTW from Debian's source, scripts/mingw-fftw.sh;
# GoogleTest from /usr/src/googletest; both cached), runs the whole engine
# suite under wine, and compares the engine's outputs with this machine's
# (cross-engine.sh).
#
#   scripts/test-windows-engine.sh [NATIVE_BUILD_DIR]
#
# NATIVE_BUILD_DIR (default build/, or QUELOR_BUILD_DIR) is a configured
# build of this machine; the Windows build goes beside it, with -windows
# added to its name (or to QUELOR_WINDOWS_BUILD_DIR). Wine keeps its own
# configuration in the cache (QUELOR_CACHE_DIR/wine).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
source "$here/cross-engine.sh"

native="${1:-${QUELOR_BUILD_DIR:-$quelor_root/build}}"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[[ -x "$wine" ]] || { echo "windows engine: error: wine64 is missing (scripts/setup.sh installs it)" >&2; exit 1; }
export WINEPREFIX="$QUELOR_CACHE_DIR/wine" WINEDEBUG=-all

# The artwork generator is declared in every configuration and looks for
# libpng and FreeType, which Debian does not build for MinGW. The engine's
# targets never compile or link against them, so this machine's copies stand
# in for the look-up alone.
libs=/usr/lib/x86_64-linux-gnu
cross_runner=("$wine")
cross_cmake=(-DQUELOR_MINGW_FFTW="$("$here/mingw-fftw.sh")"
    -DPNG_LIBRARY="$libs/libpng.so" -DPNG_PNG_INCLUDE_DIR=/usr/include -DZLIB_LIBRARY="$libs/libz.so" -DZLIB_INCLUDE_DIR=/usr/include
    -DFREETYPE_LIBRARY="$libs/libfreetype.so" -DFREETYPE_INCLUDE_DIR_ft2build=/usr/include/freetype2 -DFREETYPE_INCLUDE_DIR_freetype2=/usr/include/freetype2)
cross_filter='*'
cross_engine windows "$quelor_root/cmake/toolchains/x86_64-w64-mingw32.cmake" "$native" "${QUELOR_WINDOWS_BUILD_DIR:-$native-windows}"
