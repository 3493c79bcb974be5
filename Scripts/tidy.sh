#!/usr/bin/env bash
# Runs clang-tidy with the root .clang-tidy over every translation unit of the release build and fails on any
# warning. Arguments narrow the run to files whose path matches them (regular expressions), as run-clang-tidy
# takes them. TIDY_JOBS sets the parallel runs (default: every core).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./Scripts/setup.sh tidy-packages.txt
[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p build/release -j "${TIDY_JOBS:-$(nproc)}" -quiet "$@" >"$log" 2>/dev/null || status=$?
# A header's warning comes once from each file that includes it; each is shown once, with its code lines.
warnings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ].*: (warning|error): ' | sort -u || true)
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    echo "clang-tidy: $(printf '%s\n' "$warnings" | wc -l) warnings" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "clang-tidy failed to run (status $status)" >&2
    exit "$status"
fi
echo "clang-tidy: clean"
