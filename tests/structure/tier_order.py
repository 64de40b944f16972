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
# never make, words its code must never say, and for a folder whose files a
# kit library or the page's pack reader holds copies of, the only prefixes
# it may include: those copies come without the rest of the platform). A
# file follows the rule of the longest folder that holds it.
PROGRAMS = ("ansiview/", "joinform/")
PLATFORM = ("platform/",)
ABOVE_SERVICES = ("platform/hosts/",) + PROGRAMS
ONE_BUILDS_PACKS = ("packs/desktop/", "packs/web/", "packs/libarchive/", "packs/zlib/")
RULES = [
    # The art packs lie beneath the whole PC.
    ("packs", (), PLATFORM + PROGRAMS + ONE_BUILDS_PACKS, (), None),
    ("packs/text", (), PLATFORM + PROGRAMS, (), ("packs/text/",)),
    ("packs/desktop", (), PLATFORM + PROGRAMS + ("packs/web/",), (), None),
    ("packs/web", (), PLATFORM + PROGRAMS + ("packs/desktop/", "packs/libarchive/", "packs/zlib/"), (), None),
    ("packs/libarchive", (), PLATFORM + PROGRAMS + ("packs/desktop/", "packs/web/"), (), None),
    ("packs/zlib", (), PLATFORM + PROGRAMS + ("packs/desktop/", "packs/web/"), (), None),
    ("platform/devices", (), ("platform/services/", "platform/hosts/") + PROGRAMS, (), None),
    # Every build's services: never a part that one build alone compiles.
    ("platform/services", (), ABOVE_SERVICES + ONE_BUILDS_PACKS, (), None),
    # Every build's hosts: never a part of one build's.
    ("platform/hosts", (), PROGRAMS + ("platform/hosts/desktop/", "platform/hosts/window/", "platform/hosts/web/"),
     (), None),
    ("platform/hosts/pure", (), (), (), ("platform/hosts/pure/", "packs/text/", "platform/devices/")),
    ("platform/hosts/png", (), (), (), ("platform/hosts/png/", "platform/devices/")),
    ("platform/hosts/window", (), PROGRAMS + ("platform/hosts/desktop/", "platform/hosts/web/", "packs/web/"),
     (), None),
    ("platform/hosts/desktop", (), PROGRAMS + ("platform/hosts/web/", "packs/web/"), (), None),
    ("platform/hosts/web", (), PROGRAMS + ("platform/hosts/desktop/", "platform/hosts/window/") + ONE_BUILDS_PACKS,
     (), None),
    ("ansiview", ("main.cpp",), ("platform/devices/", "platform/hosts/", "joinform/", "ansiview/pictures/",
                                 "ansiview/site/"),
     ("Pc()",), None),
    # ansiview's pictures stand above the hosts, beside its entry.
    ("ansiview/pictures", (), ("joinform/", "platform/hosts/web/", "packs/web/", "ansiview/site/"), (), None),
    # Its web sites stand on the pictures.
    ("ansiview/site", (), ("joinform/", "platform/hosts/web/", "packs/web/"), (), None),
    ("joinform", ("main.cpp",), ("platform/devices/", "platform/hosts/", "ansiview/"), ("Pc()",), None),
]
# The folders of the drawing, lowest first, and where a program's entry goes.
TIERS = ["packs/text", "packs", "packs/zlib", "packs/libarchive", "packs/desktop", "packs/web",
         "platform/devices", "platform/services",
         "platform/hosts/pure", "platform/hosts/png", "platform/hosts", "platform/hosts/window",
         "platform/hosts/desktop", "platform/hosts/web", "ansiview", "joinform/lib", "joinform", "ansiview/pictures",
         "ansiview/site"]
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


def rule_of(path):
    best = None
    for rule in RULES:
        if path.startswith(rule[0] + "/") and (best is None or len(rule[0]) > len(best[0])):
            best = rule
    return best


def faults(root):
    found = []
    seen = {rule[0]: 0 for rule in RULES}
    for folder, _, _, _, _ in RULES:
        for path, text in sources(root, folder):
            rule = rule_of(path)
            if rule[0] != folder:
                continue  # a folder of its own, with its own rule
            _, entries, never, words, only = rule
            seen[folder] += 1
            if is_entry(path, entries):
                continue
            for included in INCLUDE.findall(text):
                if included.startswith(never):
                    found.append(f"{path}: includes {included}")
                if only is not None and included.startswith(("platform/",) + PROGRAMS) and \
                        not included.startswith(only):
                    found.append(f"{path}: includes {included}, which the copies of {folder} come without")
            code = COMMENT.sub("", text)
            for word in words:
                if word in code:
                    found.append(f"{path}: says {word}")
    for folder, count in seen.items():
        if count == 0:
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
