# Sourced by the scripts that fetch Debian packages for other machines
# (arm64-sysroot.sh, mingw-fftw.sh): apt with a private configuration in a
# folder of the cache (its own sources list, lists, package cache and an
# empty package status), for this machine's Debian release from the archive
# its apt already uses, so that the machine's own package state is never
# touched.
#
#   private_apt DIR ARCH "deb"|"deb-src"   sets the array apt_private (apt-get options)
#   private_apt_get ARGS...                 apt-get with them; a failure reads the lists again and retries once

private_apt() {
    local dir="$1" arch="$2" kind="$3" uri keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    . /etc/os-release
    # The archive as apt itself reports it, checked with Debian's archive keyring.
    uri=$(apt-get indextargets --format '$(REPO_URI)' "Release: ${VERSION_CODENAME:-}" 'Component: main' 'Created-By: Packages' 2> /dev/null | head -n 1)
    [[ -n "$uri" ]] || { echo "private-apt: no Debian archive for '${VERSION_CODENAME:-unknown}' main in this machine's apt sources" >&2; return 1; }
    [[ -f "$keyring" ]] || { echo "private-apt: archive keyring '$keyring' not found" >&2; return 1; }
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
    echo "$kind [arch=$arch signed-by=$keyring] $uri $VERSION_CODENAME main" > "$dir/sources.list"
    [[ -f "$dir/status" ]] || : > "$dir/status"
    apt_private=(
        -o "APT::Architecture=$arch" -o "APT::Architectures=$arch"
        -o "Dir::Etc::sourcelist=$dir/sources.list" -o "Dir::Etc::sourceparts=-"
        -o "Dir::State::Lists=$dir/lists" -o "Dir::State::status=$dir/status" -o "Dir::Cache=$dir/cache"
    )
    # apt drops to its own user for downloads; that user cannot write into a private cache.
    [[ $(id -u) -eq 0 ]] && apt_private+=(-o "APT::Sandbox::User=root")
    apt_private_lists="$dir/lists"
}

private_apt_get() {
    # Lists from an earlier run may name versions the archive has replaced since.
    local update=(apt-get "${apt_private[@]}" -qq update)
    compgen -G "$apt_private_lists/*_InRelease" > /dev/null || "${update[@]}" >&2 || return 1
    apt-get "${apt_private[@]}" -qq "$@" >&2 && return 0
    "${update[@]}" >&2 && apt-get "${apt_private[@]}" -qq "$@" >&2
}
