#!/usr/bin/env bash
# Builds FFTW (double precision, static) for 64-bit Windows with Debian's
# MinGW cross compiler from Debian's own source package of this machine's
# release, fetched with apt through a private configuration (private-apt.sh),
# and installs it into the cache, where cmake/toolchains/x86_64-w64-mingw32.cmake
# finds it. Debian has no MinGW build of FFTW. Configured with the instruction
# sets of Debian's x86-64 build of the double-precision library (SSE2 and
# AVX), so that FFTW's planner picks the same algorithms, and rounds the same
# way, as in the Linux module. Prints the installation's path on stdout;
# cached per source version (a second run does nothing).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
readonly apt_dir="$QUELOR_CACHE_DIR/mingw-apt"
readonly prefix="$QUELOR_CACHE_DIR/mingw-fftw"
log() { echo "mingw-fftw: $*" >&2; }
fail() { log "error: $*"; exit 1; }

command -v x86_64-w64-mingw32-gcc-posix > /dev/null || fail "the MinGW cross compiler is missing (scripts/setup.sh installs it)"
source "$here/private-apt.sh"
private_apt "$apt_dir" amd64 deb-src || fail "no private apt configuration"
mkdir -p "$apt_dir/download"
cd "$apt_dir/download"
if ! compgen -G "fftw3_*.dsc" > /dev/null; then
    log "fetching Debian's fftw3 source"
    private_apt_get source --download-only fftw3 || fail "could not download the fftw3 source package"
fi
dsc=$(compgen -G "fftw3_*.dsc" | sort -V | tail -n 1)
version="${dsc#fftw3_}"
version="${version%.dsc}"
if [[ "$(cat "$prefix/.version" 2> /dev/null)" == "$version" ]]; then
    echo "$prefix"
    exit 0
fi

log "building FFTW $version for MinGW"
source_tree=$(mktemp -d)
trap 'rm -rf "$source_tree"' EXIT
dpkg-source --no-check -x "$dsc" "$source_tree/fftw" > /dev/null
rm -rf "$prefix"
cd "$source_tree/fftw"
# MinGW has no aligned allocation that FFTW's configure knows: FFTW's own.
./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --prefix="$prefix" \
    --enable-static --disable-shared --disable-fortran --disable-doc \
    --enable-sse2 --enable-avx --with-our-malloc > configure.log 2>&1 || { tail -n 20 configure.log >&2; fail "configure failed"; }
make -j "$jobs" > make.log 2>&1 || { tail -n 20 make.log >&2; fail "make failed"; }
make install > /dev/null
echo "$version" > "$prefix/.version"
echo "$prefix"
