#!/usr/bin/env python3
"""Refuses an include against the direction of the core's layers.

The core is built in layers, each a folder of src/ and a library of its own:
platform, then lexer, values, turtle and interp. A file may include headers of its own layer
and of the layers below it, never of a layer above, nor of the programs (app, cli, web).
Prints every include against the direction as FILE:LINE and exits 1 when there is one.

With --libs, checks the built layers instead: each library, given in layer order, may use only
symbols of the core that it or the libraries before it define. Prints every symbol used against
the direction as LIBRARY(OBJECT): SYMBOL.

Usage: check_layers.py SRC_DIR
       check_layers.py --libs LIBRARY...
"""
import os
import re
import subprocess
import sys

LAYERS = ["platform", "lexer", "values", "turtle", "interp"]
PROGRAMS = ["app", "cli", "web"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')


def faults(src):
    found = []
    for layer_index, layer in enumerate(LAYERS):
        folder = os.path.join(src, layer)
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".inc")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target in PROGRAMS or (
                            target in LAYERS and LAYERS.index(target) > layer_index
                        ):
                            rel = os.path.relpath(path, src)
                            found.append(
                                f"{rel}:{number}: {layer} includes {line.strip()[len('#include '):]}"
                                f", a layer above it (order: {', '.join(LAYERS)})"
                            )
    return found


def symbols(library, which):
    """The core's symbols (namespace zamiro) that `library` defines or leaves undefined, with the
    object of each."""
    flag = "--defined-only" if which == "defined" else "--undefined-only"
    out = subprocess.run(["nm", "-A", flag, library], check=True, capture_output=True,
                         text=True).stdout
    found = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2 and "6zamiro" in parts[-1]:
            obj = parts[0].rstrip(":").split(":")[-1]
            found.append((obj, parts[-1]))
    return found


def link_faults(libraries):
    found = []
    defined_below = set()
    for library in libraries:
        defined_here = {s for _, s in symbols(library, "defined")}
        known = defined_below | defined_here
        for obj, sym in symbols(library, "undefined"):
            if sym not in known:
                demangled = subprocess.run(["c++filt", sym], capture_output=True,
                                           text=True).stdout.strip()
                found.append(f"{os.path.basename(library)}({obj}): {demangled}")
        defined_below = known
    return found


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "--libs":
        found = link_faults(sys.argv[2:])
    elif len(sys.argv) == 2:
        found = faults(sys.argv[1])
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for f in found:
        print(f)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
