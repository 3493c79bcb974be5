#!/bin/sh
# Fails when the library exports a name the list does not hold, or lacks one it does; prints the difference.
# Usage: CheckExports.sh LIBRARY EXPECTED_LIST
set -eu
here=$(dirname "$0")
actual=$("$here/ListExports.sh" "$1")
expected=$(grep -v '^#' "$2" | grep -v '^$' | LC_ALL=C sort -u)
if [ "$actual" = "$expected" ]; then
    exit 0
fi
echo "exports differ from $2 (- expected only, + exported only):"
printf '%s\n' "$expected" >"${TMPDIR:-/tmp}/vantrel-expected-exports.$$"
printf '%s\n' "$actual" | diff -u "${TMPDIR:-/tmp}/vantrel-expected-exports.$$" - | sed -n '/^[-+][^-+]/p' || true
rm -f "${TMPDIR:-/tmp}/vantrel-expected-exports.$$"
exit 1
