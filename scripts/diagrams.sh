#!/usr/bin/env bash
# Draws the documentation's diagrams from their Graphviz sources with Debian's
# graphviz (`dot`): docs/NAME.dot becomes docs/NAME.svg beside it. Commit both.
#
#   scripts/diagrams.sh           rewrite every docs/*.svg from its .dot
#   scripts/diagrams.sh --check   fail if a committed .svg differs from a fresh drawing
#                                 (the test docs.diagrams runs this)
#
# The drawing is the same bytes on every run: dot lays out deterministically,
# the SVG carries no time stamp, and the lettering is Nimbus Sans from
# fonts-urw-base35 (scripts/setup.sh installs both), so the text widths that
# shape the layout do not depend on the machine's other fonts.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

check=false
case "${1:-}" in
    --check) check=true ;;
    "") ;;
    *)
        echo "usage: scripts/diagrams.sh [--check]" >&2
        exit 2
        ;;
esac

# Without dot a check is skipped (exit 77, which CTest reports as skipped);
# a drawing fails.
command -v dot > /dev/null || {
    echo "diagrams: dot not found (apt-get install graphviz, or run scripts/setup.sh)" >&2
    $check && exit 77
    exit 1
}

fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT

status=0
for source in docs/*.dot; do
    name=$(basename "$source" .dot)
    dot -Tsvg "$source" -o "$fresh/$name.svg"
    if $check; then
        if ! cmp -s "$fresh/$name.svg" "docs/$name.svg"; then
            echo "diagrams: docs/$name.svg is not what docs/$name.dot draws (run scripts/diagrams.sh)" >&2
            status=1
        fi
    else
        cp "$fresh/$name.svg" "docs/$name.svg"
        echo "diagrams: docs/$name.svg"
    fi
done
exit $status
