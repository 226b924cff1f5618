#!/usr/bin/env python3
"""Doxygen input filter: the headers' own comments become the reference's text.

The opening comment of a header (its contract) becomes the file's page; a
`//` comment line above a declaration documents it, and a comment after a
member on its line (`int x;  // what x is`) documents that member. The
sources keep plain `//` comments; only what doxygen reads is changed.
"""
import re
import sys

TRAILING = re.compile(r"^(\s*[^/\s].*?[;,{}])(\s+)//\s?(.*)$")


def text(comment):
    # Comment text as doxygen should show it: backslashes ("\xNN") and
    # "#N" are the comment's own, not doxygen commands or links.
    return comment.replace("\\", "\\\\").replace("#", "\\#")


def convert(lines):
    out = []
    i = 0
    # The opening comment block: the file's contract.
    if lines and lines[0].startswith("//"):
        out.append("/// @file\n")
        while i < len(lines) and lines[i].startswith("//"):
            out.append("///" + text(lines[i][2:]))
            i += 1
    for line in lines[i:]:
        stripped = line.lstrip()
        if stripped.startswith("///") or stripped.startswith("//!"):
            out.append(line)
        elif stripped.startswith("//"):
            indent = line[: len(line) - len(stripped)]
            out.append(indent + "///" + text(stripped[2:]))
        else:
            m = TRAILING.match(line.rstrip("\n"))
            if m and '"' not in m.group(1):
                out.append(m.group(1) + m.group(2) + "///< " + text(m.group(3)) + "\n")
            else:
                out.append(line)
    return out


with open(sys.argv[1], encoding="utf-8") as f:
    sys.stdout.write("".join(convert(f.readlines())))
