#!/usr/bin/env bash
# Makes a private folder of Debian's arm64 libraries and headers for cross
# builds (cmake/toolchains/aarch64-linux-gnu.cmake reads it), without touching
# this machine's package state: installing arm64 packages through multiarch
# could force an upgrade of the machine's own C library. The packages of this
# machine's Debian release are downloaded with apt through a private
# configuration (private-apt.sh) and unpacked with dpkg-deb -x.
#
#   scripts/arm64-sysroot.sh [--list FILE]... [PACKAGE]...
#   scripts/arm64-sysroot.sh --download-only PACKAGE...
#
# Without arguments it takes the list scripts/arm64-sysroot.packages (one
# package a line, '#' starts a comment). Prints the sysroot's path on stdout.
# Idempotent and cached in the project's cache folder: downloaded packages are
# kept, a package already unpacked is not unpacked again, and a run that needs
# nothing new does not call apt at all. apt runs as private-apt.sh sets it up.
# --download-only fetches the packages into the download cache without
# unpacking them and prints that folder (for packages whose files the sysroot
# must not hold, like the C library, whose dependency information the arm64
# packaging reads).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly cache_root="${QUELOR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quelor}"
readonly sysroot="$cache_root/arm64-sysroot"
readonly apt_dir="$cache_root/arm64-apt"

log() { echo "arm64-sysroot: $*" >&2; }
fail() { log "error: $*"; exit 1; }

packages=()
download_only=0
read_list() {
    local line
    [[ -f "$1" ]] || fail "no package list '$1'"
    while IFS= read -r line || [[ -n "$line" ]]; do
        line="${line%%#*}"
        for word in $line; do packages+=("$word"); done
    done < "$1"
}
while (($# > 0)); do
    case "$1" in
        --list) [[ $# -ge 2 ]] || fail "--list needs a file"; read_list "$2"; shift 2 ;;
        --download-only) download_only=1; shift ;;
        -h | --help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) fail "unknown option '$1'" ;;
        *) packages+=("$1"); shift ;;
    esac
done
((${#packages[@]} > 0)) || read_list "$here/arm64-sysroot.packages"
for package in "${packages[@]}"; do
    [[ "$package" =~ ^[a-z0-9][a-z0-9+.-]*$ ]] || fail "'$package' is not a Debian package name"
done

# Development links that name their library by an absolute path (libz.so ->
# /lib/aarch64-linux-gnu/libz.so.1...) would point at this machine's own
# folders, and the linker would take the static archive instead: point them
# into the sysroot.
relink_into_sysroot() {
    local link target
    find "$sysroot" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
        target=$(readlink "$link")
        [[ "$target" == "$sysroot/"* ]] && continue
        ln -sfn "$sysroot$target" "$link"
    done
}

mkdir -p "$sysroot/.unpacked"
missing=()
for package in "${packages[@]}"; do
    if ((download_only)); then
        compgen -G "$apt_dir/debs/${package}_*.deb" > /dev/null || missing+=("$package")
    else
        [[ -f "$sysroot/.unpacked/$package" ]] || missing+=("$package")
    fi
done
if ((${#missing[@]} == 0)); then
    if ((download_only)); then
        echo "$apt_dir/debs"
    else
        relink_into_sysroot
        echo "$sysroot"
    fi
    exit 0
fi

source "$here/private-apt.sh"
private_apt "$apt_dir" arm64 deb || fail "no private apt configuration"
mkdir -p "$apt_dir/debs"
cd "$apt_dir/debs"
need_download=()
for package in "${missing[@]}"; do
    compgen -G "${package}_*_arm64.deb" > /dev/null || compgen -G "${package}_*_all.deb" > /dev/null || need_download+=("$package")
done
if ((${#need_download[@]} > 0)); then
    log "downloading ${need_download[*]} for arm64"
    private_apt_get download "${need_download[@]}" || fail "could not download ${need_download[*]}"
fi

if ((download_only)); then
    echo "$apt_dir/debs"
    exit 0
fi
for package in "${missing[@]}"; do
    deb=$(compgen -G "${package}_*_arm64.deb" || compgen -G "${package}_*_all.deb" || true)
    deb=$(echo "$deb" | head -n 1)
    [[ -n "$deb" ]] || fail "no downloaded package for $package"
    log "unpacking $deb"
    dpkg-deb -x "$deb" "$sysroot"
    touch "$sysroot/.unpacked/$package"
done
relink_into_sysroot
echo "$sysroot"
