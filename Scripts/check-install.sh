#!/usr/bin/env bash
# check-install.sh [BUILD]: installs a build (default: the release build) to a temporary prefix and uses it as a
# stranger would, with nothing of the source tree: builds a sample plug-in as C with the CMakeLists.txt that
# Docs/WritingAPlugin.md shows, renders a short clip through it with the installed host, and builds and starts
# an application that includes every installed header and links the installed module.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "check-install: $*" >&2; exit 1; }
# Runs a command silently, showing what it said only when it fails.
quiet() {
    local said
    said=$("$@" 2>&1) || { echo "$said" >&2; fail "failed: $*"; }
}

quiet cmake --install "$build" --prefix "$prefix"
for file in bin/vantrel-host lib/libVantrel.so lib/libVantrelPlatform.so lib/cmake/Vantrel/VantrelConfig.cmake \
    plugins/Invert.so plugins/Invert.tarl.json; do
    [ -e "$prefix/$file" ] || fail "the install has no $file"
done
if grep -rlF -e "$root" -e "$build" "$prefix/lib/cmake" >&2; then
    fail "the package points into the source or build tree"
fi

"$prefix/bin/vantrel-host" --state "$work/state" list | grep -x 'FX.Sample Gain' >/dev/null ||
    fail "the installed host does not find the installed samples"

# The plug-in, as the page builds it: a copy of a sample beside the page's CMakeLists.txt.
plugin=$work/invert
mkdir "$plugin"
cp "$root/Plugins/Invert.c" "$root/Plugins/Invert.tarl.json" "$plugin/"
# shellcheck disable=SC2016 # the backticks are the page's, not the shell's
sed -n '/^```cmake$/,/^```$/{/^```/d;p}' "$root/Docs/WritingAPlugin.md" >"$plugin/CMakeLists.txt"
grep -q 'find_package(Vantrel' "$plugin/CMakeLists.txt" || fail "Docs/WritingAPlugin.md shows no CMakeLists.txt"
# Without Boost, as on a plug-in author's machine: a C plug-in needs only the C headers.
quiet cmake -S "$plugin" -B "$plugin/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON
quiet cmake --build "$plugin/build"

quiet "$build/bin/vantrel-democlip" "$work/clip.mp4" 1
"$prefix/bin/vantrel-host" --state "$work/state" render "$work/clip.mp4" -o "$work/frame%04d.png" --frames 3 \
    --effect "FX.Sample Invert" --plugins "$plugin/build/plugins" ||
    fail "the installed host failed to render through the plug-in (exit $?)"
shopt -s nullglob
frames=("$work"/frame*.png)
[ ${#frames[@]} -eq 3 ] || fail "the render wrote ${#frames[@]} frames, not 3"
[ -s "${frames[0]}" ] || fail "the render wrote an empty ${frames[0]}"

# An application embedding the module: every public header must compile from the install alone.
app=$work/app
mkdir "$app"
{
    echo '#include "API/Inc/Filter/Vantrel.h"'
    (cd "$prefix/include/vantrel" && find API/Inc/Filter API/Inc/Support API/Inc/Keyframe -name '*.h' | sort) |
        sed 's/.*/#include "&"/'
    echo 'int main() { return ML::Vantrel::Initialize() != 0 || ML::Vantrel::Shutdown() != 0; }'
} >"$app/Main.cpp"
cat >"$app/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(Embed LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Vantrel REQUIRED)
add_executable(embed Main.cpp)
target_link_libraries(embed PRIVATE Vantrel::Vantrel)
CMAKE
quiet cmake -S "$app" -B "$app/build" -DCMAKE_PREFIX_PATH="$prefix"
quiet cmake --build "$app/build"
XDG_STATE_HOME=$work/state "$app/build/embed" || fail "an application linking the installed module did not start it"
echo "check-install: the installed tree builds and renders a plug-in, and starts the module" >&2
