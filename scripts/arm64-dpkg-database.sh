#!/usr/bin/env bash
# A private dpkg database that describes Debian's arm64 libraries as they lie
# in the private sysroot (scripts/arm64-sysroot.sh) and in the cross tool
# chain's run-time folder, for dpkg-shlibdeps --admindir when packaging the
# arm64 build: which package holds each library file (at the paths where the
# build found it) and the packages' shlibs and symbols files. The C and C++
# run-time libraries the cross compiler links are Debian's arm64 libc6,
# libstdc++6 and libgcc-s1, whose packages are downloaded (not unpacked) for
# their dependency information. This machine's own package database is not
# touched.
#
#   scripts/arm64-dpkg-database.sh FOLDER    prints FOLDER when done
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"

[[ $# -eq 1 ]] || { echo "usage: $0 FOLDER" >&2; exit 2; }
admindir=$1
runtime=(libc6 libstdc++6 libgcc-s1)
sysroot=$("$here/arm64-sysroot.sh")
debs=$("$here/arm64-sysroot.sh" --download-only "${runtime[@]}")
rm -rf "$admindir"
mkdir -p "$admindir/info" "$admindir/updates"
printf 'amd64\narm64\n' > "$admindir/arch"
: > "$admindir/status"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The sysroot's packages: their control fields, their files under the
# sysroot's path, their shlibs and symbols.
for deb in "$debs"/*.deb; do
    # With one architecture's instance of each package, dpkg names its files
    # without the architecture.
    key=$(dpkg-deb --field "$deb" Package)
    {
        dpkg-deb --field "$deb" | grep -v '^Status:'
        echo "Status: install ok installed"
        echo
    } >> "$admindir/status"
    if [[ " ${runtime[*]} " == *" $key "* ]]; then
        # Their libraries as the cross tool chain has them.
        where=(sed -n -E 's|^\./(usr/)?lib/(aarch64-linux-gnu/)?([^/]+\.so[^/]*)$|/usr/aarch64-linux-gnu/lib/\3|p')
    else
        where=(sed -e 's|^\./|/|' -e 's|/$||' -e '/^$/d' -e "s|^|$sysroot|")
    fi
    dpkg-deb --fsys-tarfile "$deb" | tar -t | "${where[@]}" > "$admindir/info/$key.list"
    rm -rf "$scratch/control"
    dpkg-deb --control "$deb" "$scratch/control"
    for part in shlibs symbols; do
        [[ -f "$scratch/control/$part" ]] && cp "$scratch/control/$part" "$admindir/info/$key.$part"
    done
done

echo "$admindir"
