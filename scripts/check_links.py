#!/usr/bin/env python3
"""Checks the relative links of README.md and docs/*.md.

Each link to a file must name one that exists, and each #anchor one of the
headings of the page it points to, by the slug GitHub makes of a heading.
Links with a scheme (https:, mailto:) are left alone: no network here.
Links inside code (fenced blocks, indented blocks, `spans`) are no links.
Prints each broken link with its file and line; exits non-zero if there is one.

Usage: check_links.py [checkout root, default: the folder above this script]
"""

import pathlib
import re
import sys

# [text](target) and ![alt](target); the target up to a blank or ")".
INLINE = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
# [label]: target
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s.*)?$")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s{0,3}(```+|~~~+)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def slug(heading):
    """GitHub's anchor for a heading: lower case, markup and punctuation
    dropped (but - and _), each blank a -."""
    text = CODE_SPAN.sub(lambda m: m.group(2), heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a link: its text
    text = re.sub(r"<[^>]+>", "", text)  # inline HTML
    text = text.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def lines_outside_code(text):
    """(line number, line, line with its code spans blanked out) for each
    line that is not in a code block."""
    fence = None
    previous_blank = True
    for number, line in enumerate(text.splitlines(), 1):
        match = FENCE.match(line)
        if fence:
            if match and match.group(1)[0] == fence[0] and len(match.group(1)) >= len(fence):
                fence = None
            continue
        if match:
            fence = match.group(1)
            continue
        # An indented block starts after a blank line. (A list item's text
        # indented four blanks after a blank line counts as code too: none of
        # the pages has one.)
        if previous_blank and line.startswith("    "):
            continue
        previous_blank = not line.strip()
        yield number, line, CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)


def anchors(path, cache):
    if path not in cache:
        found, seen = set(), {}
        for _, line, _ in lines_outside_code(path.read_text(encoding="utf-8")):
            match = HEADING.match(line)
            if not match:
                continue
            base = slug(match.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
        cache[path] = found
    return cache[path]


def targets(path):
    """(line number, target) for each link in the page."""
    for number, _, line in lines_outside_code(path.read_text(encoding="utf-8")):
        for match in INLINE.finditer(line):
            yield number, match.group(1)
        match = REFERENCE.match(line)
        if match:
            yield number, match.group(1)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    errors, cache = [], {}
    for page in pages:
        if not page.is_file():
            errors.append(f"{page.relative_to(root)}: no such page")
            continue
        for number, target in targets(page):
            where = f"{page.relative_to(root)}:{number}: {target}"
            if not target or SCHEME.match(target):
                continue
            file_part, _, anchor = target.partition("#")
            linked = (page.parent / file_part).resolve() if file_part else page.resolve()
            if not linked.exists():
                errors.append(f"{where}: no such file")
                continue
            if not linked.is_relative_to(root.resolve()):
                errors.append(f"{where}: outside the checkout")
                continue
            if not anchor:
                continue
            if linked.suffix != ".md" or not linked.is_file():
                errors.append(f"{where}: an anchor into a file that has no headings")
            elif anchor not in anchors(linked, cache):
                errors.append(f"{where}: no heading {linked.name} has #{anchor}")
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
