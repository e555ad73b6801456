#!/usr/bin/env python3
# Include direction between the programs' source folders: a file includes headers of its own folder and of the folders below it only.
"""Checks that includes between source folders run one way.

Headers are included by bare name and found through the include directories, so a header's folder
is where the one file of that name lives. A file in a folder may include the headers of its own folder
and of the folders LAYERS allows it; any other header of ours is an include against the direction.
Headers that are not ours (the system's, LibRaw's, the test framework's) are not looked at.

Usage: check_layers.py [root]   (root defaults to the source tree holding this script)
Prints each fault and exits 1, or prints a one-line summary and exits 0.
"""
import os
import re
import sys

# Develio's folders, highest first: the windows and dialogs, the development and its documents, the
# file writers, and the program-wide records and services that all of them call.
DEVELIO = ["develio/windows", "develio/raw", "develio/export", "develio/frame"]
BASE = ["rastor", "common"]


def _below(chain, folder):
    return chain[chain.index(folder) + 1:]


# Folder -> the folders whose headers its files may include besides its own.
LAYERS = {
    "common": [],
    "rastor": ["common"],
    "config": BASE,
    "version": BASE,
    "develio": DEVELIO + BASE,  # WinMain
}
for _folder in DEVELIO:
    LAYERS[_folder] = _below(DEVELIO, _folder) + BASE

# The trees whose every source folder must have a place in LAYERS.
ROOTS = ["common", "rastor", "config", "version", "develio"]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def _source_folders(root):
    """Every folder under the roots that holds source files, as a path relative to root with '/'."""
    folders = {}
    for top in ROOTS:
        for path, _dirs, files in os.walk(os.path.join(root, top)):
            sources = sorted(f for f in files if f.endswith(SOURCE_SUFFIXES))
            if sources:
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                folders[rel] = sources
    return folders


def check(root):
    """The faults of the tree at root, each one line of text; an empty list when there are none."""
    faults = []
    folders = _source_folders(root)
    for folder in sorted(folders):
        if folder not in LAYERS:
            faults.append(f"{folder}/: a source folder with no place among the layers")

    owner = {}
    for folder, files in sorted(folders.items()):
        for name in files:
            if not name.endswith((".h", ".hpp")):
                continue
            if name in owner:
                faults.append(f"{name}: in both {owner[name]}/ and {folder}/; a bare include cannot tell them apart")
            else:
                owner[name] = folder

    for folder, files in sorted(folders.items()):
        if folder not in LAYERS:
            continue  # reported above; its includes have no rule to be held to
        allowed = set(LAYERS[folder]) | {folder}
        for name in files:
            with open(os.path.join(root, folder, name), encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1).replace("\\", "/").split("/")[-1]
                    home = owner.get(header)
                    if home is not None and home not in allowed:
                        faults.append(f"{folder}/{name}:{number}: includes {header} of {home}/, "
                                      f"which {folder}/ may not include from")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers")
        return 1
    print("includes run one way between the source folders")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
