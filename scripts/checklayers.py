#!/usr/bin/env python3
"""Fails when a library includes a header of a layer above it, or when the
files of a window-free library include each other in a circle.

The layers, lowest first: platform < framework; modelcore < algorithms;
resources < viewer < project < app. Window parts sit above the window-free
part of their library (platform/wx, framework/ui, viewer/ui), and inside app/
the services without a window (app/core, app/docview) below its windows
(app/ui, app/shell); the window-free layers include no wx header either.
Tests, the test-support library, benchmarks, fuzz harnesses and examples are
not libraries and are not checked.

A circle is counted between file pairs (x.h with x.cpp): a.cpp including
b.h while b.cpp includes a.h is one. Window parts may keep a window and its
view that know each other.

Usage: checklayers.py [source folder]; prints each include that breaks the
layers and exits 1 when there is one.
"""

import os
import re
import subprocess
import sys

BELOW_PROJECT = ["viewer", "algorithms", "modelcore", "resources", "framework", "platform"]
WINDOWS = ["viewer/ui", "framework/ui", "platform/wx"]

# Each layer and the layers its files may include besides their own.
ALLOWED = {
    "platform": [],
    "platform/wx": ["platform"],
    "framework": ["platform"],
    "framework/ui": ["framework", "platform", "platform/wx"],
    "resources": ["framework", "platform"],
    "modelcore": ["platform"],
    "algorithms": ["modelcore", "framework", "platform"],
    "viewer": ["resources", "framework", "platform"],
    "viewer/ui": ["viewer", "framework/ui", "resources", "framework", "platform", "platform/wx"],
    "project": BELOW_PROJECT,
    "app/core": ["project"] + BELOW_PROJECT,
    "app/docview": ["app/core", "project"] + BELOW_PROJECT,
    "app/ui": ["app/core", "project"] + BELOW_PROJECT + WINDOWS,
    "app/shell": ["app/core", "app/docview", "app/ui", "project"] + BELOW_PROJECT + WINDOWS,
    "app": ["app/core", "app/docview", "app/ui", "app/shell", "project"] + BELOW_PROJECT + WINDOWS,
}

WINDOW_FREE = {"platform", "framework", "resources", "modelcore", "algorithms", "viewer", "project", "app/core",
               "app/docview"}

NOT_LIBRARIES = ("testsupport/", "bench/", "fuzz/", "examples/", "cmake/", "scripts/")
SOURCE = re.compile(r"\.(h|hpp|cpp|inc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
WX_INCLUDE = re.compile(r"^\s*#\s*include\s+(<wx/[^>]+>)")


def layer_of(path):
    """The deepest layer whose folder holds path, or None."""
    best = None
    for layer in ALLOWED:
        if path.startswith(layer + "/") and (best is None or len(layer) > len(best)):
            best = layer
    return best


def library_sources(root):
    listed = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True)
    for path in listed.stdout.splitlines():
        if SOURCE.search(path) and "/tests/" not in path and not path.startswith(NOT_LIBRARIES):
            if os.path.exists(os.path.join(root, path)):
                yield path


def circles(edges):
    """The groups of two or more file pairs that reach each other (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(start):
        # Iterative, so a long chain of includes cannot exhaust the stack.
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, targets = work[-1]
            target = next(targets, None)
            if target is not None:
                if target not in index:
                    index[target] = low[target] = len(index)
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(edges.get(target, ())))))
                elif target in on_stack:
                    low[node] = min(low[node], index[target])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    found.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return sorted(found)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = []
    edges = {}
    for path in library_sources(root):
        own = layer_of(path)
        if own is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                wx = WX_INCLUDE.match(line)
                if wx and own in WINDOW_FREE:
                    faults.append(f"{path}:{number}: {own} has no windows, but includes {wx.group(1)}")
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = layer_of(match.group(1))
                if target is not None and target != own and target not in ALLOWED[own]:
                    faults.append(f"{path}:{number}: {own} includes {match.group(1)} of {target}, a layer above it")
                if target == own and own in WINDOW_FREE:
                    pair, included = SOURCE.sub("", path), SOURCE.sub("", match.group(1))
                    if included != pair:
                        edges.setdefault(pair, set()).add(included)
    for group in circles(edges):
        faults.append("include circle among " + ", ".join(group) + ": each reaches the others")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
