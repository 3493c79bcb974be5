#!/usr/bin/env bash
# Fails when the includes between folders form a cycle or point a way the layout forbids.
# A folder is Src/<area>, Platform/<library>, API/Inc/<part>, Host or Plugins; it includes another
# when any of its files does. Print the folder graph with --graph.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
python3 - "$@" <<'PY'
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
DEPTH = {"API": 3, "Src": 2, "Platform": 2, "Host": 1, "Plugins": 1}

# Cycles that stay, each with its reason; an entry names the folders of the cycle, sorted. A cycle that takes in
# another folder is a new one and fails.
ALLOWED_CYCLES = {
    # The exception log of Base names its place with the support library's text value, which is built on Base's
    # allocator; both are the lowest layer, and splitting them would move the log out of Base.
    ("API/Inc/Support", "Platform/Base"): "the log takes the text value",
    # The module is one library whose parts call one another: an effect instance holds its module and in-data,
    # the module's factories make instances, the suites work on instances and front the analysis services,
    # and the start-up wires them all. Only interfaces between every pair would part them.
    ("Src/BackgroundAnalysis", "Src/Effect", "Src/FXSupport", "Src/Interaction", "Src/Legacy", "Src/Module"):
        "the module's parts work on one another",
}


def folder_of(path):
    parts = path.split("/")
    depth = DEPTH.get(parts[0])
    if depth is None or len(parts) <= depth:
        return None
    return "/".join(parts[:depth])


def forbidden(source, target):
    """Names the rule that an include from one folder into another breaks, or None."""
    if source.startswith("Platform/") and target.startswith("Src/"):
        return "Platform never includes Src"
    if source == "API/Inc/Plugin":
        return "the plug-in headers stand alone"
    if source in ("API/Inc/Support", "API/Inc/Keyframe") and not (
        target.startswith("API/Inc/") and target != "API/Inc/Filter" or target == "Platform/Base"
    ):
        return "API/Inc/Support and API/Inc/Keyframe include only Platform/Base and API/Inc"
    # API/Inc/Filter is what the module offers the application, in the application's own types: it may name the
    # platform, which stands for the application's libraries, but never the module's insides.
    if source.startswith("API/Inc/") and target.startswith("Src/"):
        return "API/Inc never includes Src"
    if source == "Plugins" and target != "API/Inc/Plugin":
        return "plug-ins include API/Inc/Plugin only"
    if source.startswith(("Platform/", "API/")) and target in ("Host", "Plugins"):
        return "nothing below the host includes it"
    return None


edges = {}
failures = []
listed = subprocess.run(["git", "ls-files", "API/Inc", "Src", "Platform", "Host", "Plugins"],
                        check=True, capture_output=True, text=True).stdout.split()
for path in (name for name in listed if name.endswith((".h", ".hpp", ".c", ".cpp"))):
    source = folder_of(path)
    if source is None:
        continue
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = folder_of(match.group(1))
            if target is None or target == source:
                continue
            edges.setdefault(source, {}).setdefault(target, f"{path}:{number}")
            rule = forbidden(source, target)
            if rule:
                failures.append(f"{path}:{number}: includes {match.group(1)}: {rule}")

if "--graph" in sys.argv[1:]:
    for source in sorted(edges):
        print(f"{source} -> {' '.join(sorted(edges[source]))}")

# Strongly connected components (Tarjan); each with more than one folder holds a cycle.
index, low, stack, on_stack, components = {}, {}, [], set(), []
counter = [0]


def visit(node):
    index[node] = low[node] = counter[0]
    counter[0] += 1
    stack.append(node)
    on_stack.add(node)
    for target in edges.get(node, {}):
        if target not in index:
            visit(target)
            low[node] = min(low[node], low[target])
        elif target in on_stack:
            low[node] = min(low[node], index[target])
    if low[node] == index[node]:
        component = []
        while True:
            member = stack.pop()
            on_stack.discard(member)
            component.append(member)
            if member == node:
                break
        components.append(sorted(component))


sys.setrecursionlimit(10000)
for node in sorted(edges):
    if node not in index:
        visit(node)

for component in components:
    if len(component) < 2:
        continue
    if tuple(component) in ALLOWED_CYCLES:
        continue
    members = set(component)
    failures.append("include cycle between " + ", ".join(component) + ":")
    for source in component:
        for target, where in sorted(edges.get(source, {}).items()):
            if target in members:
                failures.append(f"    {source} -> {target} (first at {where})")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
