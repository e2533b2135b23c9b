#!/usr/bin/env bash
# Installs what building and testing QUELOR needs on a Debian machine: the
# compiler and tools, the headers the framework links against, and JUCE 8.0.6
# itself (fetched into the cache by fetch-juce.sh). Safe to run again: packages
# that are present are not reinstalled and the JUCE tree is reused.
#
# Source this file's environment through scripts/env.sh; run it as root or with sudo.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

packages=(
    # tool chain
    build-essential cmake ninja-build pkg-config ccache dpkg-dev clang-format
    # sanitizer builds and libFuzzer
    clang libclang-rt-14-dev
    # the artwork generator: its font and libraries
    fonts-urw-base35
    # test and benchmark libraries
    libgtest-dev libgmock-dev libbenchmark-dev
    # what the framework's modules link against (Debian's JUCE uses the system png/jpeg/zlib)
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev
    # FLAC files in the render tool (Debian's JUCE uses the system libFLAC)
    libflac-dev
    # the render tool's reader of every WAV, RF64, Wave64, AIFF and FLAC encoding,
    # and the tool its tests make those files with
    libsndfile1-dev sox
    # the editor's picture decoder
    libdeflate-dev
    # the expanse stage's fast convolution at high rates
    libfftw3-dev
    # the documentation's diagrams (scripts/diagrams.sh)
    graphviz
    # an emulated baseline processor for the engine's dispatch tests, and an
    # emulated 64-bit ARM one for the engine built with the ARM cross compiler
    qemu-user g++-aarch64-linux-gnu
    # the LV2 bundle's checks: lilv's lv2info and the project's test host,
    # the LV2 vocabularies' Turtle and sord_validate
    lilv-utils liblilv-dev lv2-dev sordi
    # the engine built for Windows with the MinGW cross compiler, run under wine
    # (scripts/test-windows-engine.sh)
    g++-mingw-w64-x86-64-posix wine64
    # a virtual display for editor tests and screenshots
    xvfb xauth
    # the Debian package and the archive (scripts/package.sh): the manual page
    # is written from --help, lintian checks the package, and the package tests
    # look up the libraries it declares (libxss1 is the one nothing else brings)
    help2man lintian libxss1
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
    echo "setup: installing ${missing[*]}" >&2
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi

"$here/fetch-juce.sh" > /dev/null
