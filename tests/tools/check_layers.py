#!/usr/bin/env python3
# Include direction between the programs' source folders: a file includes headers of its own folder and of the folders below it only.
"""Checks that includes between source folders run one way.

Headers are included by bare name and found through the include directories, so a header's folder
is where the one file of that name lives. A file in a folder may include the headers of its own folder
and of the folders LAYERS allows it; any other header of ours is an include against the direction.
Headers that are not ours (the system's, LibRaw's, the test framework's) are not looked at.

A header may also declare only what its own folder or one it may include from defines: a function or
variable declared in a lower layer's header but defined in a higher one would be a call upward that the
include rule cannot see. Declarations and definitions are read from lines that start in the first
column, which is how every file of ours writes them.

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

# A function's head or a variable at file level, starting in the first column: type words, then the
# name, then "(" for a function or "[", "=", ";" for a variable. Words that start statements of other
# kinds are not types.
_HEAD = re.compile(r"^(?:extern\s+)?(?:const\s+)?[A-Za-z_][\w:<>,]*(?:\s+[A-Za-z_][\w:<>,]*)*[\s*&]+"
                   r"(?:[A-Za-z_]\w*::)?([A-Za-z_]\w*)\s*(\(|\[|=|;)")
# A function pointer at file level: type words, then the name in parentheses after its star, then the
# parameter list; it is a variable, whatever it points at.
_POINTER_HEAD = re.compile(r"^(?:extern\s+)?(?:const\s+)?[A-Za-z_][\w:<>,]*(?:\s+[A-Za-z_][\w:<>,]*)*[\s*&]*"
                           r"\(\s*(?:[A-Za-z_]\w*\s+)?\*\s*(?:const\s+)?(?:[A-Za-z_]\w*::)?([A-Za-z_]\w*)\s*\)\s*\(")
_NOT_TYPES = ("static", "typedef", "return", "using", "namespace", "template", "struct", "enum", "class",
              "union", "friend", "inline", "constexpr", "if", "else", "while", "for", "switch", "case", "goto",
              "delete", "new", "#")


def _heads(text):
    """(line number, line, name, whether it is a function, whether the line ends the statement) of each
    file-level head in text."""
    for number, line in enumerate(text.splitlines(), 1):
        if not line or line[0].isspace() or line.startswith(_NOT_TYPES) or line.startswith("extern \"C\" {"):
            continue
        pointer = _POINTER_HEAD.match(line)
        match = pointer or _HEAD.match(line)
        if match:
            is_function = not pointer and match.group(2) == "("
            yield number, line, match.group(1), is_function, line.rstrip().endswith(";")


def _declared_in_header(text):
    """(line number, name) of each function or extern variable a header declares without defining it."""
    for number, line, name, is_function, ends in _heads(text):
        if (is_function and (ends or line.rstrip().endswith(","))) or (line.startswith("extern ") and ends):
            yield number, name


def _defined_in_source(text):
    """Names of the functions and variables a source file defines for other files."""
    names = set()
    for _number, line, name, is_function, ends in _heads(text):
        if line.startswith("extern ") and ends:
            continue  # a declaration
        if is_function and ends:
            continue  # a prototype
        names.add(name)
    return names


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

    defined = {}
    texts = {}
    for folder, files in folders.items():
        for name in files:
            with open(os.path.join(root, folder, name), encoding="utf-8", errors="replace") as source:
                texts[(folder, name)] = source.read()
            if name.endswith((".cpp", ".c")):
                for symbol in _defined_in_source(texts[(folder, name)]):
                    defined.setdefault(symbol, set()).add(folder)
    for (folder, name), text in sorted(texts.items()):
        if folder not in LAYERS or not name.endswith((".h", ".hpp")):
            continue
        allowed = set(LAYERS[folder]) | {folder}
        for number, symbol in _declared_in_header(text):
            homes = defined.get(symbol)
            if homes and not homes & allowed:
                faults.append(f"{folder}/{name}:{number}: declares {symbol}, defined in "
                              f"{', '.join(sorted(h + '/' for h in homes))}, above {folder}/")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) against the layers")
        return 1
    print("includes and declarations run one way between the source folders")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
