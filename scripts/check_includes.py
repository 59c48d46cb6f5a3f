#!/usr/bin/env python3
"""Checks that includes run one way between the folders of src/.

A file may include its own folder and its sub-folders, never a folder above
its own. Between two sibling folders only the direction listed in ORDER is
allowed (and what follows from it). A folder in ENTRY_POINTS is reached
from outside only through the headers listed for it. Only tests, fuzzers and benchmarks, and
src/testing/ itself, may include src/testing/. Prints each wrong include with
its file and line; exits non-zero if there is one.

Usage: check_includes.py [source root, default: the src/ beside this script]
"""

import pathlib
import re
import sys

# For each folder (by its path under src/, "" for src/ itself), which of its
# sub-folders may include which of their siblings. What an entry reaches
# through another is allowed too, so each lists only the next ones down.
ORDER = {
    "": {
        "console": ["dialogs", "platform"],
        "posix_dialogs": [
            "desktop_dialog",
            "terminal_dialog",
            "line_dialog",
            "dialogs",
            "platform",
        ],
        "desktop_dialog": ["file_dialog"],
        "terminal_dialog": ["line_dialog", "file_dialog"],
        "line_dialog": ["file_dialog"],
        "file_dialog": ["platform"],
        "dialogs": ["platform"],
        "platform": ["text"],
        "text": [],
        # Test support builds on all the rest; only test code includes it.
        "testing": [
            "console",
            "posix_dialogs",
            "desktop_dialog",
            "terminal_dialog",
        ],
    },
    "file_dialog": {
        "browser": ["rules", "order"],
        "rules": ["listing"],
        "order": ["listing"],
        "listing": [],
    },
    "terminal_dialog": {
        "view": ["model"],
        "model": [],
        "terminal": [],
    },
}

# Folders that others reach through these headers alone.
ENTRY_POINTS = {
    "file_dialog/order": {"entry_order.h", "sort_order.h"},
}

# Includes that break the order today and are known: (including folder,
# included header). Each is to go; one that no longer occurs is an error, so
# that the list shrinks as they are fixed.
KNOWN = set()

TEST_SUFFIXES = ("_test.cpp", "_fuzz.cpp", "_bench.cpp", "_gtkmodule.cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def reachable(siblings, start):
    """The siblings that start may include: ORDER's entries, followed."""
    seen, todo = set(), list(siblings.get(start, []))
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(siblings.get(name, []))
    return seen


def order_errors():
    """ORDER itself must run one way: no folder reaches itself."""
    errors = []
    for parent, siblings in ORDER.items():
        for name in siblings:
            if name in reachable(siblings, name):
                errors.append(f"ORDER: {parent or 'src'}/{name} reaches itself")
            for other in siblings[name]:
                if other not in siblings:
                    errors.append(f"ORDER: {parent or 'src'}/{name} lists unknown {other}")
    return errors


def is_test_code(path):
    return path.parts[0] == "testing" or path.name.endswith(TEST_SUFFIXES)


def include_error(path, included):
    """Why path (under src/) may not include included, or None."""
    here, there = path.parent.parts, pathlib.PurePosixPath(included).parent.parts
    common = 0
    while common < min(len(here), len(there)) and here[common] == there[common]:
        common += 1
    if common == len(there):
        if common == len(here):
            return None  # the same folder
        return "includes a folder above its own"
    for folder, headers in ENTRY_POINTS.items():
        inside = pathlib.PurePosixPath(included).is_relative_to(folder)
        if inside and not path.is_relative_to(folder) and included.rsplit("/", 1)[-1] not in headers:
            return f"from outside {folder}/ only {' and '.join(sorted(headers))} are included"
    if common == len(here):
        return None  # a sub-folder of its own
    if common == 0 and there[0] == "testing":
        return None if is_test_code(path) else "only tests, fuzzers and benchmarks include testing/"
    parent = "/".join(here[:common])
    siblings = ORDER.get(parent)
    mine, theirs = here[common], there[common]
    if siblings is None or mine not in siblings or theirs not in siblings:
        return f"no order is given for {parent or 'src'}/{mine} and {theirs}"
    if theirs in reachable(siblings, mine):
        return None
    return f"{mine} may not include {theirs}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    errors = order_errors()
    known_seen = set()
    for file in sorted(root.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        path = pathlib.PurePosixPath(file.relative_to(root).as_posix())
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(1)
            if not (root / included).is_file():
                errors.append(f"src/{path}:{number}: {included}: no such file under src/")
                continue
            why = include_error(path, included)
            key = (path.parent.as_posix(), included)
            if why and key in KNOWN:
                known_seen.add(key)
            elif why:
                errors.append(f"src/{path}:{number}: {included}: {why}")
    for folder, included in sorted(KNOWN - known_seen):
        errors.append(f"KNOWN: {folder} no longer breaks the order with {included}; remove it")
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
