#!/usr/bin/env python3
"""Checks the layering of src/ and that every source file is built.

- No file of src/browser/ includes shell/mdiform1.h: document windows talk to
  the frame by signals.
- No include cycle between files.
- Folders form layers, lowest first, as LAYERS lists them; an include from a
  folder to a higher one, or between folders side by side, fails: it would
  close a cycle between folders. A lower layer that needs the frame is handed
  an interface (platform/sharedstate.h) or emits a signal the frame connects.
- Every .cpp and .h under src/ and tests/support/ is named in a CMakeLists.txt
  source list, so that no file is left out of the build unseen.

Usage: tools/check-structure.py [repository root]
"""

import os
import re
import sys

# Lowest first. Folders on one line are side by side and must not include
# each other.
LAYERS = [
    ["platform"],
    ["about", "favorites"],
    ["browser"],
    ["options"],
    ["shell"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(root, folder):
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(base, name), root)


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    errors = []
    layer_of = {folder: i for i, line in enumerate(LAYERS) for folder in line}

    # Program files by their include name ("shell/module1.h").
    program = {os.path.relpath(p, "src"): p for p in sources(root, "src")}
    graph = {}
    for name in sorted(program):
        folder = name.split("/")[0]
        if "/" in name and folder not in layer_of:
            errors.append(f"src/{folder}/ is in no layer of LAYERS")
            continue
        graph[name] = []
        for target in includes(root, program[name]):
            if target not in program:
                continue
            graph[name].append(target)
            if folder == "browser" and target == "shell/mdiform1.h":
                errors.append(f"src/{name} includes shell/mdiform1.h; "
                              "a document window reaches the frame by signals")
            to = target.split("/")[0]
            if "/" not in name or to == folder:
                continue
            edge = f"{name} -> {target}"
            if layer_of[to] == layer_of[folder]:
                errors.append(f"{edge}: {folder} and {to} lie side by side")
            elif layer_of[to] > layer_of[folder]:
                errors.append(f"{edge}: {folder} must not include the higher {to}")

    # Include cycles between files, by depth-first search.
    state = {}

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for target in graph.get(node, []):
            if state.get(target) == 1:
                cycle = stack[stack.index(target):] + [target]
                errors.append("include cycle: " + " -> ".join(cycle))
            elif target not in state:
                visit(target, stack)
        stack.pop()
        state[node] = 2

    for node in graph:
        if node not in state:
            visit(node, [])

    # Every source file in a build list.
    listed = ""
    for base, _, files in os.walk(root):
        if os.path.relpath(base, root).split(os.sep)[0].startswith(("build", ".git")):
            continue
        if "CMakeLists.txt" in files:
            with open(os.path.join(base, "CMakeLists.txt"), encoding="utf-8") as f:
                listed += f.read()
    words = set(re.findall(r"[\w./+-]+\.(?:cpp|h)\b", listed))
    for path in list(sources(root, "src")) + list(sources(root, "tests/support")):
        parts = path.split("/")
        if not any("/".join(parts[i:]) in words for i in range(1, len(parts))):
            errors.append(f"{path} is in no source list of a CMakeLists.txt")

    for error in errors:
        print("structure: " + error, file=sys.stderr)
    if errors:
        return 1
    print("structure: layers hold, no include cycle, every source file listed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
