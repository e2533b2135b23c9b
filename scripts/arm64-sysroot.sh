#!/usr/bin/env bash
# Makes a private folder of Debian's arm64 libraries and headers for cross
# builds (cmake/toolchains/aarch64-linux-gnu.cmake reads it), without touching
# this machine's package state: installing arm64 packages through multiarch
# could force an upgrade of the machine's own C library. The packages are
# downloaded with apt through a private configuration (its own sources list,
# lists, cache and an empty package status, for the arm64 architecture of
# this machine's Debian release, from the archive its apt already uses) and
# unpacked with dpkg-deb -x.
#
#   scripts/arm64-sysroot.sh [--list FILE]... [PACKAGE]...
#   scripts/arm64-sysroot.sh --download-only PACKAGE...
#
# Without arguments it takes the list scripts/arm64-sysroot.packages (one
# package a line, '#' starts a comment). Prints the sysroot's path on stdout.
# Idempotent and cached in the project's cache folder: downloaded packages are
# kept, a package already unpacked is not unpacked again, and a run that needs
# nothing new does not call apt at all. --download-only fetches the packages
# into the download cache without unpacking them and prints that folder (for
# packages whose files the sysroot must not hold, like the C library, whose
# dependency information the arm64 packaging reads).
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
        -h | --help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
    find "$sysroot" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
        ln -sfn "$sysroot$(readlink "$link")" "$link"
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

# The archive this machine's apt uses for its own release, as apt itself
# reports it, checked with Debian's archive keyring.
. /etc/os-release
archive_uri=$(apt-get indextargets --format '$(REPO_URI)' "Release: ${VERSION_CODENAME:-}" 'Component: main' 'Created-By: Packages' 2> /dev/null | head -n 1)
[[ -n "$archive_uri" ]] || fail "no Debian archive for '${VERSION_CODENAME:-unknown}' main found in this machine's apt sources"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[[ -f "$keyring" ]] || fail "archive keyring '$keyring' not found"

mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/debs"
echo "deb [arch=arm64 signed-by=$keyring] $archive_uri $VERSION_CODENAME main" > "$apt_dir/sources.list"
: > "$apt_dir/status"
apt_options=(
    -o "APT::Architecture=arm64"
    -o "APT::Architectures=arm64"
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=-"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::State::status=$apt_dir/status"
    -o "Dir::Cache=$apt_dir/cache"
)
# apt drops to its own user for downloads; that user cannot write into a private cache.
[[ $(id -u) -eq 0 ]] && apt_options+=(-o "APT::Sandbox::User=root")

cd "$apt_dir/debs"
need_download=()
for package in "${missing[@]}"; do
    compgen -G "${package}_*_arm64.deb" > /dev/null || compgen -G "${package}_*_all.deb" > /dev/null || need_download+=("$package")
done
if ((${#need_download[@]} > 0)); then
    log "downloading ${need_download[*]} for arm64"
    # Lists from an earlier run may name versions the archive has replaced
    # since: a failed download reads them again once.
    update() { apt-get "${apt_options[@]}" -qq update >&2 || fail "apt-get update of the private arm64 list failed"; }
    [[ -n "$(ls -A "$apt_dir/lists" | grep -v '^partial$\|^lock$' || true)" ]] || update
    if ! apt-get "${apt_options[@]}" -qq download "${need_download[@]}" >&2; then
        update
        apt-get "${apt_options[@]}" -qq download "${need_download[@]}" >&2 || fail "could not download ${need_download[*]}"
    fi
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
