#!/usr/bin/env python3
"""Copies the documents of docs/ (and the class pages) into OUT_DIR for
doxygen, so that their links work in the reference as they do on a
repository's web page: each heading gets the label its GitHub-style anchor
has, prefixed by its page (doxygen's labels are global), and links to a
heading ("#slug", "page.md#slug") or to a page ("page.md") become
references to those labels. The files in docs/ stay plain Markdown.

Usage: doxygen_pages.py OUT_DIR MAIN.md [PAGE.md ...]
"""
import os
import re
import sys


def slug(heading):
    # GitHub's anchor: lower case, punctuation dropped, spaces as '-'.
    s = heading.strip().lower()
    s = re.sub(r"[^\w\- ]", "", s)
    return s.replace(" ", "-")


def page_label(path, main):
    return "index" if path == main else "page_" + re.sub(r"\W", "_", os.path.splitext(os.path.basename(path))[0])


def convert(path, main, pages):
    label = page_label(path, main)
    base = os.path.splitext(os.path.basename(path))[0]
    out = []
    fence = False
    first = True
    for line in open(path, encoding="utf-8"):
        if line.startswith("```"):
            fence = not fence
        m = None if fence else re.match(r"^(#{1,6}) (.*?)\s*(\{#[\w-]+\})?\s*$", line)
        if m:
            if first:
                # The page's title: its label is the page's.
                # (doxygen labels the main page "index" itself.)
                line = "%s %s%s\n" % (m.group(1), m.group(2), "" if label == "index" else " {#%s}" % label)
                first = False
            else:
                line = "%s %s {#%s_%s}\n" % (m.group(1), m.group(2), base, slug(m.group(2)).replace("-", "_"))
        elif not fence:
            line = re.sub(r"\]\(([^)\s]*)\)", lambda l: "](" + target(l.group(1), base, pages, main) + ")", line)
        out.append(line)
    return "".join(out)


def target(link, base, pages, main):
    if re.match(r"^[a-z]+:", link) or link.startswith("@ref"):
        return link
    file, _, anchor = link.partition("#")
    name = os.path.basename(file)
    if file and name not in pages:
        return link
    page = os.path.splitext(name)[0] if file else base
    if anchor:
        return "@ref %s_%s" % (page, anchor.replace("-", "_"))
    return "@ref " + page_label(pages[name], main)


def main():
    out_dir, main_page, *rest = sys.argv[1:]
    paths = [main_page] + rest
    pages = {}
    for p in paths:
        if os.path.isdir(p):
            for f in sorted(os.listdir(p)):
                if f.endswith(".md"):
                    pages[f] = os.path.join(p, f)
        else:
            pages[os.path.basename(p)] = p
    os.makedirs(out_dir, exist_ok=True)
    for name, path in pages.items():
        with open(os.path.join(out_dir, name), "w", encoding="utf-8") as f:
            f.write(convert(path, main_page, pages))


main()
