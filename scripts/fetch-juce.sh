#!/usr/bin/env bash
# Fetches the JUCE 8.0.6 source tree from the Debian archive and unpacks it with
# Debian's patches applied (they link the system libpng, libjpeg and zlib).
#
# The archive is the one this machine's apt already uses: its URI and keyring are
# read from the apt sources, and apt runs with a private configuration (own sources
# list, lists and cache folders) so the system's apt state is never touched.
#
# Prints the path of the unpacked tree on stdout. Idempotent: a tree that is
# already unpacked is reused at once.
set -euo pipefail

readonly package=juce
readonly version=8.0.6+ds-2
readonly cache_root="${QUELOR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quelor}"
readonly tree="$cache_root/juce-$version"

log() { echo "fetch-juce: $*" >&2; }
fail() { log "error: $*"; exit 1; }

if [[ -f "$tree/.unpacked" ]]; then
    echo "$tree"
    exit 0
fi

# The JUCE release we need lives in the Debian release after this machine's.
. /etc/os-release
case "${VERSION_CODENAME:-}" in
    bullseye) next_suite=bookworm ;;
    bookworm) next_suite=trixie ;;
    trixie) next_suite=forky ;;
    *) fail "unsupported Debian release '${VERSION_CODENAME:-unknown}'; set QUELOR_JUCE_DIR to a JUCE 8.0.6 tree instead" ;;
esac

# Reads the URI and keyring of the main Debian archive from the machine's sources,
# in the deb822 format first and the one-line format second.
find_archive() {
    local file uri="" keyring="" suites="" line
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$file" ]] || continue
        uri="" keyring="" suites=""
        while IFS= read -r line || [[ -n "$line" ]]; do
            case "$line" in
                URIs:*) uri=$(echo "${line#URIs:}" | awk '{print $1}') ;;
                Suites:*) suites="${line#Suites:}" ;;
                Signed-By:*) keyring=$(echo "${line#Signed-By:}" | awk '{print $1}') ;;
                "")
                    if [[ " $suites " == *" $VERSION_CODENAME "* && -n "$uri" ]]; then
                        echo "$uri ${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}"
                        return 0
                    fi
                    uri="" keyring="" suites=""
                    ;;
            esac
        done < "$file"
        if [[ " $suites " == *" $VERSION_CODENAME "* && -n "$uri" ]]; then
            echo "$uri ${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}"
            return 0
        fi
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$file" ]] || continue
        line=$(grep -E "^deb(-src)?[[:space:]].*[[:space:]]$VERSION_CODENAME[[:space:]]" "$file" | head -n 1 || true)
        [[ -n "$line" ]] || continue
        uri=$(echo "$line" | sed -E 's/^deb(-src)? +(\[[^]]*\] +)?//' | awk '{print $1}')
        keyring=$(echo "$line" | sed -nE 's/.*signed-by=([^] ]+).*/\1/p')
        echo "$uri ${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}"
        return 0
    done
    return 1
}

read -r archive_uri keyring < <(find_archive) \
    || fail "no Debian archive for '$VERSION_CODENAME' found in /etc/apt sources"
[[ -f "$keyring" ]] || fail "archive keyring '$keyring' not found"

apt_dir="$cache_root/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/download"
echo "deb-src [signed-by=$keyring] $archive_uri $next_suite main" > "$apt_dir/sources.list"
apt_options=(
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=-"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
)
# apt drops to its own user for downloads; that user cannot write into a private cache.
[[ $(id -u) -eq 0 ]] && apt_options+=(-o "APT::Sandbox::User=root")

cd "$apt_dir/download"
if ! ls ./${package}_${version}.dsc > /dev/null 2>&1; then
    log "fetching source package $package $version from the $next_suite suite"
    apt-get "${apt_options[@]}" -qq update >&2 || fail "apt-get update of the private source list failed"
    apt-get "${apt_options[@]}" -qq source --download-only "$package=$version" >&2 \
        || fail "could not download $package $version"
fi

log "unpacking into $tree"
rm -rf "$tree.partial"
dpkg-source --no-check -x "${package}_${version}.dsc" "$tree.partial" >&2 \
    || fail "dpkg-source could not unpack $package $version"
rm -rf "$tree"
mv "$tree.partial" "$tree"
touch "$tree/.unpacked"
echo "$tree"
