#!/usr/bin/env python3
"""The tiers' order, checked over the sources: no folder includes what lies
above it, and the programs speak only to the services.

    tier_order.py SOURCE_DIR           # check; each fault on a line, status 1
    tier_order.py --draw SOURCE_DIR    # the folders and which includes which

A program's entry (its main.cpp) stands above the hosts and may use them.
"""
import os
import re
import sys

# (folder, its files that are a program's entry, include prefixes it must
# never make, words its code must never say)
RULES = [
    ("platform/devices", (), ("platform/services/", "platform/hosts/", "ansiview/", "joinform/"), ()),
    ("platform/services", (), ("platform/hosts/", "ansiview/", "joinform/"), ()),
    ("platform/hosts", (), ("ansiview/", "joinform/"), ()),
    ("ansiview", ("main.cpp",), ("platform/devices/", "platform/hosts/", "joinform/"), ("Pc()",)),
    ("joinform", ("main.cpp",), ("platform/devices/", "platform/hosts/", "ansiview/"), ("Pc()",)),
]
# The folders of the drawing, lowest first, and where a program's entry goes.
TIERS = ["platform/devices", "platform/services", "platform/hosts", "ansiview", "joinform/lib", "joinform"]
ENTRY = "entries (ansiview/main.cpp, joinform/main.cpp)"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def sources(root, folder):
    for directory, _, names in sorted(os.walk(os.path.join(root, folder))):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(directory, name)
                yield os.path.relpath(path, root), open(path, encoding="utf-8", errors="replace").read()


def is_entry(path, entries):
    return os.path.basename(path) in entries and os.path.dirname(path) in [r[0] for r in RULES]


def faults(root):
    found = []
    for folder, entries, never, words in RULES:
        seen = 0
        for path, text in sources(root, folder):
            seen += 1
            if is_entry(path, entries):
                continue
            for included in INCLUDE.findall(text):
                if included.startswith(never):
                    found.append(f"{path}: includes {included}")
            code = COMMENT.sub("", text)
            for word in words:
                if word in code:
                    found.append(f"{path}: says {word}")
        if seen == 0:
            found.append(f"{folder}: no sources (is SOURCE_DIR the project?)")
    return found


def tier_of(path):
    if os.path.basename(path) == "main.cpp" and os.path.dirname(path) in ("ansiview", "joinform"):
        return ENTRY
    best = None
    for tier in TIERS:
        if path.startswith(tier + "/") and (best is None or len(tier) > len(best)):
            best = tier
    return best


def draw(root):
    edges = {}
    for tier in TIERS:
        for path, text in sources(root, tier):
            here = tier_of(path)
            for included in INCLUDE.findall(text):
                there = tier_of(included)
                if there and there != here:
                    edges.setdefault(here, set()).add(there)
    order = TIERS + [ENTRY]
    lines = []
    for tier in reversed(order):
        below = sorted(edges.get(tier, ()), key=order.index, reverse=True)
        if below:
            lines.append(f"{tier} -> {', '.join(below)}")
        upward = [b for b in below if order.index(b) > order.index(tier)]
        if upward:
            lines.append(f"  !! {tier} includes a higher tier: {', '.join(upward)}")
    return lines


def main(argv):
    if len(argv) == 3 and argv[1] == "--draw":
        print("\n".join(draw(argv[2])))
        return 0
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = faults(argv[1])
    for fault in found:
        print(fault)
    print(f"{len(RULES)} folders checked: {len(found)} against the tiers' order")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
