#!/usr/bin/env bash
# Configures (once) and builds one preset: release, asan or tsan.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-release}
cd "$root"
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
jobs=${VANTREL_JOBS:-$(nproc)}
cmake --build --preset "$preset" -j "$jobs"
