#!/bin/sh
# Installs QUELOR from the folder this script is in: the plug-in into the
# folders that VST3 and LV2 hosts scan, quelor-render and its manual page beside the other
# programs. Nothing is copied unless every destination can be written.
set -eu
# What it installs must be readable by every user and host, whatever the caller's umask.
umask 022

here=$(cd "$(dirname "$0")" && pwd)
name=install.sh

usage() {
    cat << EOF
usage: ./$name [--system] [--uninstall]

Installs QUELOR for you alone:
  QUELOR.vst3      into ~/.vst3
  QUELOR.lv2       into ~/.lv2
  quelor-render    into ~/.local/bin
  its manual page  into ~/.local/share/man/man1

--system      install for every user of this machine instead (as root):
              /usr/lib/vst3, /usr/lib/lv2, /usr/local/bin, /usr/local/share/man/man1
--uninstall   remove what the same command would install
--help        this text
EOF
}

fail() {
    echo "$name: $*" >&2
    exit 1
}

system=0
uninstall=0
for argument in "$@"; do
    case "$argument" in
        --system) system=1 ;;
        --uninstall) uninstall=1 ;;
        --help | -h)
            usage
            exit 0
            ;;
        *)
            echo "$name: unknown option $argument" >&2
            usage >&2
            exit 2
            ;;
    esac
done

if [ "$system" = 1 ]; then
    plugins=/usr/lib/vst3
    lv2_plugins=/usr/lib/lv2
    programs=/usr/local/bin
    manuals=/usr/local/share/man/man1
    advice="run it as root: sudo ./$name --system"
else
    [ -n "${HOME:-}" ] || fail "HOME is not set, so there is no home folder to install into"
    plugins=$HOME/.vst3
    lv2_plugins=$HOME/.lv2
    programs=$HOME/.local/bin
    manuals=$HOME/.local/share/man/man1
    advice="check the owner and permissions of that folder"
fi

if [ "$uninstall" = 0 ]; then
    for part in QUELOR.vst3 QUELOR.lv2 quelor-render quelor-render.1; do
        [ -e "$here/$part" ] || fail "$part is missing beside this script; unpack the whole archive again"
    done
fi

# The system copy from the Debian package belongs to the package manager.
if [ "$system" = 1 ] && command -v dpkg-query > /dev/null 2>&1; then
    for bundle in "$plugins/QUELOR.vst3" "$lv2_plugins/QUELOR.lv2"; do
        if dpkg-query -S "$bundle" > /dev/null 2>&1; then
            fail "$bundle belongs to the Debian package quelor; remove that first (sudo dpkg -r quelor) or keep using it"
        fi
    done
fi

# A folder can be written when it, or the nearest folder above it that exists, can.
writable() {
    probe=$1
    while [ ! -e "$probe" ]; do
        probe=$(dirname "$probe")
    done
    [ -d "$probe" ] && [ -w "$probe" ] && [ -x "$probe" ]
}

for folder in "$plugins" "$lv2_plugins" "$programs" "$manuals"; do
    writable "$folder" || fail "no permission to write to $folder; $advice"
done

if [ "$uninstall" = 1 ]; then
    rm -rf "$plugins/QUELOR.vst3" "$lv2_plugins/QUELOR.lv2"
    rm -f "$programs/quelor-render" "$manuals/quelor-render.1"
    echo "$name: removed QUELOR from $plugins, $lv2_plugins, $programs and $manuals"
    exit 0
fi

# Each part is copied under a temporary name and renamed into place, so that a
# host scanning meanwhile never sees half a bundle.
mkdir -p "$plugins" "$lv2_plugins" "$programs" "$manuals"
install_bundle() {
    rm -rf "$2/$1.new"
    cp -R "$here/$1" "$2/$1.new"
    rm -rf "${2:?}/$1"
    mv "$2/$1.new" "$2/$1"
}
install_bundle QUELOR.vst3 "$plugins"
install_bundle QUELOR.lv2 "$lv2_plugins"

cp "$here/quelor-render" "$programs/quelor-render.new"
chmod 0755 "$programs/quelor-render.new"
mv "$programs/quelor-render.new" "$programs/quelor-render"

cp "$here/quelor-render.1" "$manuals/quelor-render.1.new"
chmod 0644 "$manuals/quelor-render.1.new"
mv "$manuals/quelor-render.1.new" "$manuals/quelor-render.1"

echo "$name: installed QUELOR.vst3 into $plugins, QUELOR.lv2 into $lv2_plugins, quelor-render into $programs"
case ":${PATH:-}:" in
    *":$programs:"*) ;;
    *) echo "$name: note: $programs is not on your PATH; start the tool as $programs/quelor-render" ;;
esac
