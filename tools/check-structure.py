#!/usr/bin/env python3
"""Checks the structure of src/ against the tables below.

- Libraries: a file of src/ belongs to the CMake target whose source list
  names it, and lies in that library's folder where LIBRARY_FOLDERS gives
  one; it includes only files of its own library and of those MAY_INCLUDE
  gives it (a library or single headers). Headers of a Qt module
  (HEADERS_OF) appear only in the libraries that link that module.
- Layers: inside a layered library the folders are layers, lowest first as
  LAYERS lists them; an include to a higher layer, or between layers side by
  side, fails. A lower layer that needs the frame is handed an interface
  (SharedState) or emits a signal the frame connects.
- FORBIDDEN: single includes that must not happen, with the reason.
- Cycles: no include cycle between files, and none between components (a
  header and its source taken as one) beyond those KNOWN_CYCLES records. A
  new cycle fails, and so does a known one that is gone or has grown, so
  that the table stays true.
- Every .cpp and .h under src/ and tests/support/ is named in a
  CMakeLists.txt source list, so that no file is left out of the build unseen.

Usage: tools/check-structure.py [repository root]
"""

import os
import re
import sys

# The libraries of src/ and what each of them may include besides its own
# files. The windows and the engine meet only in the interfaces of
# engineapi/; the program includes everything but the engine.
MAY_INCLUDE = {
    "tavrolin_core": [],
    "tavrolin_widgets": ["tavrolin_core"],
    "tavrolin_engineapi": ["tavrolin_core"],
    "tavrolin_app": ["tavrolin_core", "tavrolin_widgets", "tavrolin_engineapi"],
    "tavrolin_engine": ["tavrolin_core", "tavrolin_widgets", "tavrolin_engineapi"],
    "tavrolin_engine_plugin": ["tavrolin_core", "tavrolin_widgets", "tavrolin_engineapi",
                               "tavrolin_engine"],
    "tavrolin": ["tavrolin_core", "tavrolin_widgets", "tavrolin_engineapi", "tavrolin_app"],
}

# The folder of src/ that holds each library's files, where a library has one
# of its own.
LIBRARY_FOLDERS = {
    "tavrolin_core": "core/",
    "tavrolin_widgets": "widgets/",
    "tavrolin_engineapi": "engineapi/",
    "tavrolin_app": "app/",
    "tavrolin_engine": "engine/",
    "tavrolin_engine_plugin": "engine/",
}

# Includes that name a Qt module's headers, and the libraries linking it.
HEADERS_OF = {
    "Qt WebEngine": (re.compile(r"^<(QtWebEngine\w*/)?QWebEngine"),
                     ["tavrolin_engine", "tavrolin_engine_plugin"]),
}

# Where layers are: the folders right under each of these prefixes of a
# file's include name ("" for the top folders of src/), and the layers,
# lowest first. Folders on one line are side by side and must not include
# each other. An include between layered folders keeps the order whichever
# library the two files are in.
LAYERED = ["core/", "app/"]
LAYERS = [
    ["platform"],
    ["about", "favorites"],
    ["browser"],
    ["options"],
    ["shell"],
]

# (including files' prefix, included file, why not)
FORBIDDEN = [
    ("app/browser/", "app/shell/mdiform1.h", "a document window reaches the frame by signals"),
]

# Cycles between components that exist and are to be broken; each by its
# components (include names without .h/.cpp).
KNOWN_CYCLES = [
    {"app/shell/benchmarks", "app/shell/framecommands", "app/shell/frmsplash", "app/shell/mdiform1",
     "app/shell/module1", "app/shell/opendocuments", "app/shell/sessionkeeper", "app/shell/toolbar",
     "app/shell/windowcommands"},
    {"engine/downloadmanager", "engine/enginehangwatch", "engine/enginepage",
     "engine/engineprofile"},
    {"engine/enginewebview", "engine/pagemenu"},
]

INCLUDE = re.compile(r'^\s*#\s*include\s+([<"][^>"]+[>"])', re.M)
COMMAND = re.compile(r"\b(set|add_library|target_sources|qt_add_executable|add_executable)"
                     r"\s*\(([^)]*)\)", re.S)
KEYWORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "PUBLIC", "PRIVATE",
            "EXCLUDE_FROM_ALL", "WIN32", "MANUAL_FINALIZATION"}


def sources(root, folder):
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(base, name), root)


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def cmake_files(root):
    for base, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(("build", ".git")))
        if "CMakeLists.txt" in files:
            path = os.path.join(base, "CMakeLists.txt")
            with open(path, encoding="utf-8") as f:
                yield base, re.sub(r"#.*", "", f.read())


def targets_of(root):
    """Each source file of src/ (by include name) -> its CMake target."""
    target_of = {}
    src = os.path.join(root, "src")
    for base, text in cmake_files(src):
        variables = {}
        for command, args in COMMAND.findall(text):
            words = args.split()
            if not words:
                continue
            name, rest = words[0], words[1:]
            expanded = []
            for word in rest:
                ref = re.fullmatch(r"\$\{(\w+)\}", word)
                expanded += variables.get(ref.group(1), []) if ref else [word]
            if command == "set":
                variables[name] = expanded
                continue
            for word in expanded:
                if word in KEYWORDS or not word.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(base, word), src)
                target_of[path] = name
    return target_of


def layer(name):
    """(layer index, folder) of an include name, or None outside the layers."""
    for prefix in LAYERED:
        if not name.startswith(prefix):
            continue
        parts = name[len(prefix):].split("/")
        if len(parts) < 2:
            return None
        for i, line in enumerate(LAYERS):
            if parts[0] in line:
                return i, parts[0]
        return -1, parts[0]
    return None


def strong_components(graph):
    """Tarjan's strongly connected components of a {node: [nodes]} graph."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in graph.get(node, ()):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = set()
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.add(top)
                if top == node:
                    break
            result.append(component)

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return result


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    errors = []
    notes = []

    # Program files by their include name ("app/shell/module1.h").
    program = {os.path.relpath(p, "src"): p for p in sources(root, "src")}
    target_of = targets_of(root)
    for library in sorted(set(target_of.values()) - set(MAY_INCLUDE)):
        errors.append(f"the library {library} is not in MAY_INCLUDE")

    graph = {}
    for name in sorted(program):
        graph[name] = []
        library = target_of.get(name)
        folder = LIBRARY_FOLDERS.get(library)
        if folder is not None and not name.startswith(folder):
            errors.append(f"src/{name} is built into {library}, whose files lie in src/{folder}")
        own = layer(name)
        if own is not None and own[0] < 0:
            errors.append(f"src/{name}: its folder {own[1]}/ is in no layer of LAYERS")
            own = None
        for written in includes(root, program[name]):
            target = written[1:-1]
            for module, (pattern, libraries) in HEADERS_OF.items():
                if written.startswith("<") and pattern.match(written) and \
                        library not in libraries:
                    errors.append(f"src/{name} includes {written}, a {module} header, "
                                  f"in {library}, which does not link {module}")
            if written.startswith("<") or target not in program:
                continue
            graph[name].append(target)
            edge = f"src/{name} -> {target}"
            for prefix, header, why in FORBIDDEN:
                if name.startswith(prefix) and target == header:
                    errors.append(f"{edge}: {why}")
            to_library = target_of.get(target)
            if library and to_library and to_library != library and \
                    to_library not in MAY_INCLUDE.get(library, []) and \
                    target not in MAY_INCLUDE.get(library, []):
                errors.append(f"{edge}: {library} must not include {to_library}")
            theirs = layer(target)
            if own is None or theirs is None or theirs[0] < 0 or theirs[1] == own[1]:
                continue
            if theirs[0] == own[0]:
                errors.append(f"{edge}: {own[1]} and {theirs[1]} lie side by side")
            elif theirs[0] > own[0]:
                errors.append(f"{edge}: {own[1]} must not include the higher {theirs[1]}")

    # Include cycles between files.
    for component in strong_components(graph):
        if len(component) > 1 or any(n in graph[n] for n in component):
            errors.append("include cycle between files: " + ", ".join(sorted(component)))

    # Cycles between components: a header and its source as one.
    def component_of(name):
        return os.path.splitext(name)[0]

    merged = {}
    for name, targets in graph.items():
        edges = merged.setdefault(component_of(name), set())
        edges.update(component_of(t) for t in targets if component_of(t) != component_of(name))
    found = [c for c in strong_components(merged) if len(c) > 1]
    for cycle in sorted(found, key=sorted):
        listed = ", ".join(sorted(cycle))
        known = [k for k in KNOWN_CYCLES if cycle <= k]
        grown = [k for k in KNOWN_CYCLES if k < cycle]
        if known:
            if cycle == known[0]:
                notes.append("known cycle between components: " + listed)
        elif grown:
            errors.append("a known cycle between components has grown by " +
                          ", ".join(sorted(cycle - set().union(*grown))) + ": " + listed)
        else:
            errors.append("cycle between components: " + listed)
    for known in KNOWN_CYCLES:
        if any(known < c for c in found):
            continue
        now = [c for c in found if c <= known]
        if now != [known]:
            left = "; ".join(", ".join(sorted(c)) for c in now) or "none"
            errors.append("the known cycle " + ", ".join(sorted(known)) +
                          f" is no longer one (left of it: {left}); update KNOWN_CYCLES")

    # Every source file in a build list.
    listed = "".join(text for _, text in cmake_files(root))
    words = set(re.findall(r"[\w./+-]+\.(?:cpp|h)\b", listed))
    for path in list(sources(root, "src")) + list(sources(root, "tests/support")):
        parts = path.split("/")
        if not any("/".join(parts[i:]) in words for i in range(1, len(parts))):
            errors.append(f"{path} is in no source list of a CMakeLists.txt")

    for note in notes:
        print("structure: " + note)
    for error in errors:
        print("structure: " + error, file=sys.stderr)
    if errors:
        return 1
    print("structure: libraries and layers hold, no new cycle, every source file listed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
