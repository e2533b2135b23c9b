#!/usr/bin/env bash
# Packs the built plug-in and quelor-render for people who will not build them,
# into dist/ (QUELOR_DIST_DIR moves it):
#   quelor_VERSION_ARCH.deb             the Debian package
#   quelor-VERSION-linux-x86_64.tar.gz  the same files with an install script
# Both carry the VST3 and the LV2 bundle and the tool.
# Run it after a build (scripts/build.sh, or cmake in QUELOR_BUILD_DIR); it only
# brings the plug-in and the tool up to date there.
#
#   scripts/package.sh --arch arm64
# packs the 64-bit ARM cross build instead (scripts/test-arm64-plugin.sh makes
# it in build-arm64-plugin/, or QUELOR_ARM64_PLUGIN_BUILD_DIR): the package's
# dependencies are worked out against Debian's arm64 libraries, read from the
# private sysroot's packages and the cross tool chain's run-time packages.
#
# The same build gives byte-identical files on every run: every time stamp is
# SOURCE_DATE_EPOCH (by default the last commit's time), members are sorted,
# owned by root, and their modes are set here rather than taken from the umask.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"

log() { echo "package: $*" >&2; }
fail() {
    log "error: $*"
    exit 1
}

architecture=$(dpkg --print-architecture)
[[ "$architecture" == amd64 ]] || fail "packages are made on amd64 (x86_64) machines, not $architecture"
case "${1:-}" in
    "") ;;
    --arch)
        [[ "${2:-}" == arm64 || "${2:-}" == amd64 ]] || fail "--arch takes amd64 or arm64"
        architecture=$2
        ;;
    *) fail "unknown option ${1}; the only one is --arch arm64" ;;
esac

build="${QUELOR_BUILD_DIR:-$quelor_root/build}"
if [[ "$architecture" == arm64 ]]; then
    build="${QUELOR_ARM64_PLUGIN_BUILD_DIR:-$build-arm64-plugin}"
    machine=aarch64
    strip_tool=aarch64-linux-gnu-strip
else
    machine=x86_64
    strip_tool=strip
fi
dist="${QUELOR_DIST_DIR:-$quelor_root/dist}"
packaging="$quelor_root/packaging"

[[ -f "$build/CMakeCache.txt" ]] || fail "no build in $build: run scripts/build.sh first (or set QUELOR_BUILD_DIR)"
for tool in dpkg-deb dpkg-shlibdeps dpkg-gencontrol help2man "$strip_tool"; do
    command -v "$tool" > /dev/null || fail "$tool is missing: run scripts/setup.sh"
done

# The version is the build's project version (CMakeLists.txt, the one place it
# is written); the changelog's newest entry must be that release's.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the build in $build names no project version"
changelog_version=$(sed -n '1s/^quelor (\([^)]*\)).*/\1/p' "$packaging/changelog")
[[ "$changelog_version" == "$version" ]] \
    || fail "the build is version $version but packaging/changelog's newest entry is $changelog_version: add the release's entry"
# env.sh takes the commit's time; outside a git checkout it must be given.
[[ -n "${SOURCE_DATE_EPOCH:-}" ]] || fail "not a git checkout: set SOURCE_DATE_EPOCH to the release's time"

cmake --build "$build" -j "$jobs" --target QUELOR_VST3 QUELOR_LV2 quelor-render > /dev/null \
    || fail "the build in $build failed"
bundle="$build/QUELOR_artefacts/Release/VST3/QUELOR.vst3"
lv2_bundle="$build/QUELOR_artefacts/Release/LV2/QUELOR.lv2"
render="$build/tools/render/quelor-render"
[[ -d "$bundle" && -d "$lv2_bundle" && -x "$render" ]] || fail "no Release build of QUELOR.vst3, QUELOR.lv2 and quelor-render in $build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- The files both deliveries carry ---------------------------------------

# Stripped as Debian's helpers strip: the symbol tables go, the build ID stays.
files="$work/files"
mkdir -p "$files"
cp -R "$bundle" "$files/QUELOR.vst3"
cp -R "$lv2_bundle" "$files/QUELOR.lv2"
module_in_bundle="Contents/$machine-linux/QUELOR.so"
for module in "$files/QUELOR.vst3/$module_in_bundle" "$files/QUELOR.lv2/libQUELOR.so"; do
    "$strip_tool" --remove-section=.comment --remove-section=.note --strip-unneeded "$module"
done
cp "$render" "$files/quelor-render"
"$strip_tool" --remove-section=.comment --remove-section=.note "$files/quelor-render"

# The manual page is written from the tool's own --help, so it lists every
# option; the arm64 tool answers under qemu-aarch64, through a stand-in of
# the same name.
help_program="$files/quelor-render"
if [[ "$architecture" == arm64 ]]; then
    sysroot=$("$here/arm64-sysroot.sh")
    mkdir -p "$work/qemu"
    help_program="$work/qemu/quelor-render"
    printf '#!/bin/sh\nexec qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=%s "%s" "$@"\n' \
        "$sysroot/usr/lib/aarch64-linux-gnu:$sysroot/lib/aarch64-linux-gnu" "$files/quelor-render" > "$help_program"
    chmod 0755 "$help_program"
fi
help2man --no-info --section=1 --version-string="$version" --source="KORVANDE" \
    --name="render audio files through the QUELOR plug-in and picture its editor" \
    --include="$packaging/quelor-render.h2m" --output="$files/quelor-render.1" \
    "$help_program" || fail "help2man could not run quelor-render --help"

# Modes and times are set, never inherited.
normalise() {
    find "$1" -type d -exec chmod 0755 {} +
    find "$1" -type f -exec chmod 0644 {} +
    local executable
    for executable in "${@:2}"; do
        chmod 0755 "$executable"
    done
    find "$1" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
}

compress() { gzip -9 --no-name < "$1" > "$2"; }

mkdir -p "$dist"

# --- The Debian package -------------------------------------------------------

source_tree="$work/source"
root="$source_tree/debian/quelor"
mkdir -p "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/bin" "$root/usr/share/man/man1" "$root/usr/share/doc/quelor" "$root/DEBIAN"
cp "$packaging/control" "$packaging/changelog" "$source_tree/debian/"
cp -R "$files/QUELOR.vst3" "$root/usr/lib/vst3/"
cp -R "$files/QUELOR.lv2" "$root/usr/lib/lv2/"
cp "$files/quelor-render" "$root/usr/bin/"
compress "$files/quelor-render.1" "$root/usr/share/man/man1/quelor-render.1.gz"
cp "$packaging/copyright" "$root/usr/share/doc/quelor/copyright"
compress "$packaging/changelog" "$root/usr/share/doc/quelor/changelog.gz"
compress "$quelor_root/README.md" "$root/usr/share/doc/quelor/README.md.gz"

binaries=(debian/quelor/usr/lib/vst3/QUELOR.vst3/"$module_in_bundle" debian/quelor/usr/lib/lv2/QUELOR.lv2/libQUELOR.so debian/quelor/usr/bin/quelor-render)
# Depends is what the binaries' NEEDED entries call for: as installed here,
# or for arm64 as Debian's arm64 packages provide it (their files and
# dependency information in a private package database, the libraries found
# in the sysroot and the cross tool chain's run-time folder, as Debian's arm64
# C and C++ libraries).
cross=()
shlibdeps_options=()
if [[ "$architecture" == arm64 ]]; then
    admindir=$("$here/arm64-dpkg-database.sh" "$work/dpkg")
    cross=(env CC=aarch64-linux-gnu-gcc dpkg-architecture -a arm64 -c)
    shlibdeps_options=(--admindir="$admindir"
        -l"$sysroot/usr/lib/aarch64-linux-gnu" -l"$sysroot/lib/aarch64-linux-gnu" -l/usr/aarch64-linux-gnu/lib)
fi
(
    cd "$source_tree"
    "${cross[@]}" dpkg-shlibdeps "${shlibdeps_options[@]}" -Tdebian/quelor.substvars "${binaries[@]}" 2> "$work/shlibdeps.log" \
        || { cat "$work/shlibdeps.log" >&2; exit 1; }
    (cd debian/quelor && find usr -type f | LC_ALL=C sort | xargs md5sum > DEBIAN/md5sums)
    "${cross[@]}" dpkg-gencontrol -pquelor -v"$version" -Pdebian/quelor -Tdebian/quelor.substvars -fdebian/files
) || fail "dpkg-shlibdeps or dpkg-gencontrol failed for $architecture"
normalise "$root" "$root/usr/bin/quelor-render"
deb="$dist/quelor_${version}_${architecture}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" > /dev/null

# --- The portable archive -----------------------------------------------------

name="quelor-$version-linux-$machine"
folder="$work/archive/$name"
mkdir -p "$folder"
cp -R "$files/QUELOR.vst3" "$files/QUELOR.lv2" "$files/quelor-render" "$files/quelor-render.1" "$folder/"
cp "$packaging/install.sh" "$folder/install.sh"
cp "$quelor_root/README.md" "$folder/README.md"
cp "$packaging/copyright" "$folder/COPYRIGHT"
normalise "$folder" "$folder/quelor-render" "$folder/install.sh"
archive="$dist/$name.tar.gz"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" --format=gnu \
    -C "$work/archive" -cf - "$name" | gzip -9 --no-name > "$archive"

log "$(dpkg-deb --field "$deb" Depends | sed 's/^/Depends: /')"
log "wrote $deb ($(stat -c %s "$deb") bytes, $(dpkg-deb --field "$deb" Installed-Size) KiB installed)"
log "wrote $archive ($(stat -c %s "$archive") bytes)"
