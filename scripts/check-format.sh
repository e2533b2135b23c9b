#!/usr/bin/env bash
# Fails when a C++ source of the project is not in the house style (.clang-format).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
((${#files[@]} > 0)) || exit 0
if ! clang-format --dry-run --Werror "${files[@]}" 2> /tmp/quelor-format.$$; then
    grep -E '^[^ ].*: (error|warning):' /tmp/quelor-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
    rm -f /tmp/quelor-format.$$
    echo "check-format: run 'clang-format -i' on the files above" >&2
    exit 1
fi
rm -f /tmp/quelor-format.$$
echo "check-format: ${#files[@]} files in house style"
