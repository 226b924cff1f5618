#!/usr/bin/env python3
"""Doxygen input filter: the headers' own comments become the reference's text.

The opening comment of a header (its contract) becomes the file's page; a
`//` comment line above a declaration documents it, and a comment after a
member on its line (`int x;  // what x is`) documents that member. A
declaration of several names (`int x = 0, y = 0;`) is made a member group,
so that its comment documents each name (DISTRIBUTE_GROUP_DOC).

Accessors are documented once per property: a setter `SetX` without a comment
of its own takes the comment of the getter `X` of the same class, as one member
group with it when it follows the getter directly, else by a copy of its text;
an overload without a comment that follows a documented one joins its group.
Any other declaration without a comment stays undocumented, and doxygen says
so. A class that has a page of published properties (DOCS_CLASSES names the
folder of scripts/make-docs's props_CLASS.md pages) links it from its comment.
The sources keep plain `//` comments; only what doxygen reads is changed.
"""
import os
import re
import sys

CLASS_PAGES = os.environ.get("DOCS_CLASSES", "")


def text(comment):
    # Comment text as doxygen should show it: backslashes ("\xNN") and
    # "#N" are the comment's own, not doxygen commands or links.
    return comment.replace("\\", "\\\\").replace("#", "\\#")


def split_trailing(line):
    """(code, comment) for a line of code ending in a `//` comment outside
    string and character literals; None when there is none."""
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if not (c == "'" and i > 0 and line[i - 1].isalnum() and line[i - 1] not in "uUL"):
                quote = c
        elif line.startswith("//", i):
            return line[:i], line[i + 2:]
        i += 1
    return None


def declares_several(code):
    """True for a declaration of several names on one line: `int x, y;`
    (a comma outside brackets and template arguments, no call or function)."""
    code = code.strip()
    if not code.endswith(";") or "(" in code or code.startswith(("using ", "return ", "template")):
        return False
    depth = 0
    for i, c in enumerate(code):
        if c in "[{" or (c == "<" and i > 0 and (code[i - 1].isalnum() or code[i - 1] == "_")
                         and code[i + 1:i + 2] not in ("<", "=")):
            depth += 1
        elif c in "]}>" and depth > 0 and not (c == ">" and code[i - 1:i] in ("-", ">")):
            depth -= 1
        elif c == "," and depth == 0:
            return True
    return False


def declared_name(code):
    """The name a declaration line declares (`int Left() const` -> Left), or
    None for a line that declares no function."""
    if not code.rstrip().endswith((";", "}")):
        return None
    m = re.search(r"(?<![\w:.>])(operator\s*\S+?|~?[A-Za-z_]\w*)\s*\(", code)
    if not m or m.group(1) in ("if", "for", "while", "switch", "return", "decltype", "sizeof", "alignof"):
        return None
    return re.sub(r"\s+", " ", m.group(1))


def convert(lines):
    out = []
    i = 0
    # The opening comment block: the file's contract.
    if lines and lines[0].startswith("//"):
        while i < len(lines) and lines[i].startswith("//"):
            out.append("///" + text(lines[i][2:]))
            i += 1
        # On the block's last line, so that doxygen's line numbers are the
        # header's.
        out[-1] = out[-1].rstrip("\n") + " @file\n"
    block = None  # where the comment block above the current line starts in out
    docs = {}  # name -> (its doc as one comment, where its declaration's line is in out)
    for line in lines[i:]:
        if re.match(r"^(class|struct) \w", line):
            docs = {}  # names belong to their class
            m = re.match(r"^class (?:[A-Z_]+ )*(T\w+)\b(?!;)", line)
            if (m and block is not None and CLASS_PAGES and not line.rstrip().endswith(";")
                    and os.path.exists(os.path.join(CLASS_PAGES, "props_%s.md" % m.group(1)))):
                # On the comment's last line, so that line numbers stay the header's.
                out[-1] = out[-1].rstrip("\n") + " Its published properties and events: @ref page_props_%s.\n" % m.group(1)
        stripped = line.lstrip()
        indent = line[: len(line) - len(stripped)]
        if stripped.startswith("///") or stripped.startswith("//!"):
            block = len(out) if block is None else block
            out.append(line)
            continue
        if stripped.startswith("//"):
            block = len(out) if block is None else block
            out.append(indent + "///" + text(stripped[2:]))
            continue
        parts = split_trailing(line.rstrip("\n")) if stripped and not stripped.startswith(("#", "/*", "*")) else None
        code = parts[0].rstrip() if parts else line.rstrip("\n")
        several = declares_several(code)
        if parts and re.search(r"[;,{}]\s*$", code):
            doc = text(parts[1][1:] if parts[1].startswith(" ") else parts[1])
            gap = parts[0][len(code):]
            if several:
                # The comment goes before the declaration, so that the group's
                # first member carries it (on the same line: doxygen's line
                # numbers stay the header's).
                out.append(indent + "/** @{ */ /** " + doc.replace("*/", "* /") + " */ " + code.lstrip() + " /** @} */\n")
            else:
                name = declared_name(code)
                if name:
                    docs[name] = (doc, len(out))
                out.append(code + gap + "///< " + doc + "\n")
        elif several and block is not None:
            first = out[block]
            out[block] = first[: len(first) - len(first.lstrip())] + "/** @{ */ " + first.lstrip()
            out.append(line.rstrip("\n") + " /** @} */\n")
        else:
            name = declared_name(code) if stripped and not stripped.startswith(("#", "/*", "*", "}")) else None
            if name and block is not None:
                comment = " ".join(l.strip().lstrip("/").strip() for l in out[block:])
                docs[name] = (comment, len(out))
            elif name and block is None and not parts:
                getter = docs.get(name[3:]) if name.startswith("Set") and len(name) > 3 else None
                same = docs.get(name)
                previous = len(out) - 1
                found = getter or same
                if found and found[1] == previous:
                    # Straight after its getter (or the overload before it):
                    # one member group, documented by the first member.
                    first = found[1]
                    start = first
                    while start > 0 and out[start - 1].lstrip().startswith("///") and not out[start - 1].rstrip().endswith("@file"):
                        start -= 1
                    out[start] = out[start][: len(out[start]) - len(out[start].lstrip())] + "/** @{ */ " + out[start].lstrip()
                    out.append(line.rstrip("\n") + " /** @} */\n")
                    docs[name] = (found[0], len(out) - 1)
                    block = None
                    continue
                if found:
                    comment = found[0].replace("*/", "* /")
                    out.append(indent + "/** " + comment + " */ " + line.lstrip())
                    docs[name] = (found[0], len(out) - 1)
                    block = None
                    continue
            out.append(line)
        block = None
    return out


with open(sys.argv[1], encoding="utf-8") as f:
    sys.stdout.write("".join(convert(f.readlines())))
