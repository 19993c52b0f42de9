#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every source folder includes only itself and folders on lower floors.

Usage: check_includes.py SOURCE_ROOT

The floors come from floors.txt beside this script. An include "folder/file.h" is
taken to name the folder it starts with (the longest listed folder that matches); an
include without a folder names a file of the including folder. Prints every include
that runs the wrong way and exits 1 if there is one, or if a folder with sources is
missing from the table.
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".cpp"}
# Generated into the build's include folder; every floor may use it.
GENERATED = {"kelvor_version.h"}
# Folders that are no library: they may include every source folder.
EXEMPT = ("tests", "bench", "build")


def read_floors(path):
    floors = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            floor, folder = line.split()
            floors[folder] = int(floor)
    return floors


def folder_of(path, floors):
    """The longest listed folder that [path] (relative, with '/') lies in, or None."""
    best = None
    for folder in floors:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    floors = read_floors(pathlib.Path(__file__).with_name("floors.txt"))
    problems = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in SOURCE_SUFFIXES or not source.is_file():
            continue
        relative = source.relative_to(root).as_posix()
        if relative.startswith(EXEMPT) or "/." in "/" + relative:
            continue
        own = folder_of(relative.rsplit("/", 1)[0] if "/" in relative else "", floors)
        if own is None:
            problems.append(f"{relative}: its folder is missing from floors.txt")
            continue
        for include in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
            if "/" not in include or include in GENERATED:
                continue
            target = folder_of(include.rsplit("/", 1)[0], floors)
            if target is None:
                problems.append(f"{relative}: includes {include}, which is no source folder's")
            elif target != own and floors[target] >= floors[own]:
                problems.append(
                    f"{relative}: includes {include} ({target}, floor {floors[target]}) "
                    f"from {own} (floor {floors[own]})")
    for problem in problems:
        print(problem)
    print(f"{len(problems)} includes run the wrong way" if problems else "every include runs downwards")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
