#!/usr/bin/env python3
"""The tiers' order, checked over the sources and over the build's link graph.

    tier_order.py SOURCE_DIR BUILD_DIR          # check; each fault on a line, status 1
    tier_order.py --draw SOURCE_DIR BUILD_DIR   # the drawing of the tiers (the README's)

The one list of the tiers is TIERS below, lowest first: each folder (or a
program's entry file) with the folders whose headers it may include, all of
them earlier in the list. A file belongs to the entry that names it, else to
the longest folder that holds it. Checked:

- includes: a file includes only its own folder's headers and those of the
  folders its entry names;
- names: a file never names a type declared in a folder it may not include
  but reaches through one it may (a program using the video card's type
  through a service's header): what it needs gets a name in a folder it may
  include;
- links: the build's libraries and programs, read from CMake's file API (the
  sources configured again with BUILD_DIR's options, into a folder of its
  own), link only folders their own folders may use, directly or through
  those (folders built into one library count as one); no source is compiled
  into two of them, and every folder the build compiles is in the list;
- the README's drawing of the tiers is what --draw draws.

A new folder gets an entry here, after those it uses; that is all.
"""
import glob
import json
import os
import re
import subprocess
import sys

# (folder or entry file, the folders it may include). The folders of one
# build only (desktop, window, web) are never used by those every build has.
PACKS = ["packs", "packs/text"]
TIERS = [
    # The art packs lie beneath the whole PC.
    ("packs/text", []),
    ("packs", ["packs/text"]),
    ("packs/zlib", PACKS),
    ("packs/libarchive", PACKS),
    ("packs/desktop", PACKS + ["packs/zlib", "packs/libarchive"]),
    ("packs/web", PACKS),
    ("platform/devices", PACKS),
    ("platform/services", ["platform/devices"] + PACKS),
    ("platform/hosts/pure", ["platform/devices", "packs/text"]),
    ("platform/hosts/png", ["platform/devices"]),
    ("platform/hosts", ["platform/hosts/png", "platform/hosts/pure", "platform/services", "platform/devices"] + PACKS),
    ("platform/hosts/window", ["platform/hosts", "platform/hosts/png", "platform/hosts/pure", "platform/services",
                               "platform/devices", "packs/desktop"] + PACKS),
    ("platform/hosts/desktop", ["platform/hosts/window", "platform/hosts", "platform/hosts/png", "platform/hosts/pure",
                                "platform/services", "platform/devices", "packs/desktop", "packs/zlib"] + PACKS),
    ("platform/hosts/web", ["platform/hosts", "platform/hosts/png", "platform/hosts/pure", "platform/services",
                            "platform/devices"] + PACKS),
    # The programs speak only to the services.
    ("ansiview", ["platform/services"] + PACKS),
    ("joinform/lib", ["platform/services"] + PACKS),
    ("joinform", ["joinform/lib", "platform/services"] + PACKS),
    # ansiview's pictures stand above the hosts, beside its entry.
    ("ansiview/pictures", ["ansiview", "platform/hosts/desktop", "platform/hosts/window", "platform/hosts",
                           "platform/hosts/png", "platform/hosts/pure", "platform/services", "platform/devices",
                           "packs/desktop", "packs/zlib"] + PACKS),
    # Its web sites stand on the pictures.
    ("ansiview/site", ["ansiview/pictures", "ansiview", "platform/hosts/desktop", "platform/hosts/window",
                       "platform/hosts", "platform/hosts/png", "platform/hosts/pure", "platform/services",
                       "platform/devices", "packs/desktop", "packs/zlib"] + PACKS),
    # The programs' entries, on the desktop and in the page.
    ("ansiview/main.cpp", ["ansiview/site", "ansiview/pictures", "ansiview", "platform/hosts/desktop", "platform/hosts",
                           "platform/services"] + PACKS),
    ("joinform/main.cpp", ["joinform", "joinform/lib", "platform/hosts/desktop", "platform/hosts",
                           "platform/services"] + PACKS),
    ("web", ["ansiview", "joinform", "joinform/lib", "platform/hosts/web", "platform/hosts", "platform/services",
             "platform/devices", "packs/web", "packs/libarchive"] + PACKS),
]
# Words the programs' code never says: the machine instead of a service.
PROGRAMS = ("ansiview", "joinform/lib", "joinform")
NEVER_SAID = ("Pc()",)
# The drawing's lines begin so, in the README.
DRAWING_START = "    entries ("

INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]', re.M)
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
# A type defined (not only declared) in a header, or a name given by `using`.
TYPE = re.compile(r"\b(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)"
                  r"\s*(?:final\s*)?(?::(?!:)[^;{]*)?\{"
                  r"|\busing\s+([A-Za-z_]\w*)\s*=")
IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")
NAMES = [name for name, _ in TIERS]
# What the build compiles that stands outside the tiers, using them.
OUTSIDE = ("tests", "bench", "fuzz", "tools", "packaging")
USES = dict(TIERS)
ROOTS = sorted({name.split("/")[0] for name in NAMES})


def tier_of(path):
    """The entry a file (or a folder) of the source tree belongs to, or None."""
    if path in USES:
        return path
    best = None
    for name in NAMES:
        if path.startswith(name + "/") and (best is None or len(name) > len(best)):
            best = name
    return best


def sources(root):
    """Every .h and .cpp under the tiers' roots: path -> text."""
    found = {}
    for top in ROOTS:
        for directory, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(directory, name)
                    found[os.path.relpath(path, root)] = open(path, encoding="utf-8", errors="replace").read()
    return dict(sorted(found.items()))


def included_paths(path, text, files):
    """What a file includes, as paths of the source tree where they are its
    (a path from the file's own folder, "../x.h", counts as the file it names)."""
    for included in INCLUDE.findall(text):
        beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
        yield beside if beside in files and included not in files else included


def closure(start, edges):
    seen, todo = set(), list(start)
    while todo:
        here = todo.pop()
        if here not in seen:
            seen.add(here)
            todo.extend(edges.get(here, ()))
    return seen


def list_faults():
    found = []
    for at, (name, uses) in enumerate(TIERS):
        for used in uses:
            if used not in NAMES[:at]:
                found.append(f"tier list: {name} uses {used}, which does not come before it")
    return found


def include_faults(files):
    found = []
    for path, text in files.items():
        tier = tier_of(path)
        if tier is None:
            found.append(f"{path}: in no tier (give its folder an entry in {os.path.basename(__file__)})")
            continue
        for included in included_paths(path, text, files):
            there = tier_of(included)
            if there is not None and there != tier and there not in USES[tier]:
                found.append(f"{path}: includes {included} ({there}, which {tier} may not use)")
        if tier in PROGRAMS:
            code = COMMENT_OR_TEXT.sub("", text)
            found += [f"{path}: says {word}" for word in NEVER_SAID if word in code]
    return found


def name_faults(files):
    """Types a file reaches only through a header of another tier."""
    declared = {}  # tier -> names its headers give
    for path, text in files.items():
        if path.endswith(".h") and tier_of(path):
            code = COMMENT_OR_TEXT.sub("", text)
            declared.setdefault(tier_of(path), set()).update(a or b for a, b in TYPE.findall(code))
    found = []
    for path, text in files.items():
        tier = tier_of(path)
        if tier is None:
            continue
        usable = {tier} | set(USES[tier])
        own = set().union(*(declared.get(t, set()) for t in usable))
        unseen = {}
        for below in closure(USES[tier], USES) - usable:
            for name in declared.get(below, ()):
                if name not in own:
                    unseen.setdefault(name, below)
        code = COMMENT_OR_TEXT.sub("", text)
        for name in sorted(set(IDENTIFIER.findall(code)) & unseen.keys()):
            found.append(f"{path}: names {name} of {unseen[name]}, which {tier} may not use")
    return found


CACHE_ENTRY = re.compile(r"^((?:VANTO|CMAKE_BUILD_TYPE|CMAKE_C_COMPILER|CMAKE_CXX_COMPILER)\w*):\w+=(.*)$", re.M)
_graph = {}


def build_graph(source_root, build):
    """The build's targets, from CMake's file API: name -> (the tiers of its
    sources, the names of the targets it is built with), and source ->
    targets compiling it. CMake answers a query only at a configure that
    finds it in place, so the build's sources are configured again, with its
    options, into a folder of the build's own: the answer is never stale."""
    if build in _graph:
        return _graph[build]
    model = os.path.join(build, "tier-order-model")
    query = os.path.join(model, ".cmake", "api", "v1", "query")
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "w").close()
    cache = os.path.join(build, "CMakeCache.txt")
    if not os.path.exists(cache):
        raise SystemExit(f"{build}: no CMakeCache.txt (is BUILD_DIR a configured build?)")
    options = [f"-D{name}={value}" for name, value in CACHE_ENTRY.findall(open(cache).read())]
    run = subprocess.run(["cmake", "-S", source_root, "-B", model] + options, capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"configuring {model} failed:\n{run.stdout[-2000:]}{run.stderr[-2000:]}")
    reply = os.path.join(model, ".cmake", "api", "v1", "reply")
    index = json.load(open(sorted(glob.glob(os.path.join(reply, "index-*.json")))[-1]))
    entry = next(o for o in index["objects"] if o["kind"] == "codemodel")
    codemodel = json.load(open(os.path.join(reply, entry["jsonFile"])))
    configuration = codemodel["configurations"][0]
    names = {t["id"]: t["name"] for t in configuration["targets"]}
    targets, compiled = {}, {}
    for entry in configuration["targets"]:
        target = json.load(open(os.path.join(reply, entry["jsonFile"])))
        tiers = set()
        for source in target.get("sources", ()):
            path = source["path"]
            if os.path.isabs(path):
                path = os.path.relpath(path, codemodel["paths"]["source"])
            if source.get("isGenerated") or path.startswith("..") or path.split("/")[0] in OUTSIDE:
                continue
            tier = tier_of(path)
            tiers.add(tier if tier else os.path.dirname(path))
            if source.get("compileGroupIndex") is not None:
                compiled.setdefault(path, []).append(target["name"])
        depends = [names[d["id"]] for d in target.get("dependencies", ())]
        targets[target["name"]] = (tiers, depends)
    _graph[build] = targets, compiled
    return _graph[build]


def link_faults(root, build):
    targets, compiled = build_graph(root, build)
    found = []
    for path, into in sorted(compiled.items()):
        if len(into) > 1:
            found.append(f"{path}: compiled into {', '.join(sorted(into))}: a copy")
    # Folders built into one library are one at linking.
    edges = {name: set(uses) for name, uses in TIERS}
    for tiers, _ in targets.values():
        for tier in tiers:
            edges.setdefault(tier, set()).update(t for t in tiers if t != tier)
    tiered = {name: t for name, t in targets.items() if t[0]}
    for name, (tiers, depends) in sorted(tiered.items()):
        for tier in sorted(tiers):
            if tier not in USES:
                found.append(f"{name}: compiles {tier}, which is in no tier")
                continue
        for depend in depends:
            if depend not in tiered:
                continue  # a library of the system's, or the generated glyphs
            for tier in sorted(tiers & USES.keys()):
                reach = closure(USES[tier], edges) | {tier}
                for there in sorted(tiered[depend][0] - reach):
                    found.append(f"{name}: {tier} links {depend}, which holds {there}: {tier} does not use it")
    return found


def drawing(root, files, build):
    """The tiers from the top, each with the tiers it includes and links."""
    includes = {}
    for path, text in files.items():
        here = tier_of(path)
        for included in included_paths(path, text, files):
            there = tier_of(included)
            if here and there and there != here:
                includes.setdefault(here, set()).add(there)
    order = NAMES
    lines = []
    entries = set().union(*(includes.get(n, set()) for n in NAMES if n.endswith("main.cpp")))
    if entries:
        named = ", ".join(n for n in NAMES if n.endswith("main.cpp"))
        lines.append(f"entries ({named}) -> {', '.join(sorted(entries, key=order.index, reverse=True))}")
    for tier in reversed(order):
        if not tier.endswith("main.cpp") and includes.get(tier):
            lines.append(f"{tier} -> {', '.join(sorted(includes[tier], key=order.index, reverse=True))}")
    targets, _ = build_graph(root, build)
    lines.append("")
    rank = lambda name: max(order.index(t) for t in targets[name][0] if t in USES)
    tiered = [n for n, t in targets.items() if t[0] & USES.keys()]
    for name in sorted(tiered, key=lambda n: (-rank(n), n)):
        depends = [d for d in targets[name][1] if d in tiered]
        # What it is built with itself, not what those are built with.
        own = [d for d in depends if not any(d in targets[o][1] for o in depends)]
        if own:
            lines.append(f"{name} => {', '.join(sorted(own, key=lambda n: (-rank(n), n)))}")
    return lines


def readme_faults(root, drawn):
    text = open(os.path.join(root, "README.md"), encoding="utf-8").read().split("\n")
    try:
        start = next(i for i, line in enumerate(text) if line.startswith(DRAWING_START))
    except StopIteration:
        return ["README.md: no drawing of the tiers (a block starting \"entries (\")"]
    block = []
    for at in range(start, len(text)):
        line = text[at]
        if line.startswith("    "):
            block.append(line[4:])
        elif line == "" and at + 1 < len(text) and re.match(r"    \S+ [-=]> ", text[at + 1]):
            block.append("")
        else:
            break
    while block and block[-1] == "":
        block.pop()
    if block != drawn:
        return ["README.md: the drawing of the tiers is not current: "
                "put in what `python3 tests/structure/tier_order.py --draw . BUILD` draws"]
    return []


def main(argv):
    if len(argv) == 4 and argv[1] == "--draw":
        files = sources(argv[2])
        print("\n".join("    " + line if line else "" for line in drawing(argv[2], files, argv[3])))
        return 0
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, build = argv[1], argv[2]
    files = sources(root)
    if not any(path.startswith("platform/devices/") for path in files):
        print(f"{root}: no platform/devices/ (is SOURCE_DIR the project?)")
        return 1
    found = list_faults() + include_faults(files) + name_faults(files) + link_faults(root, build)
    found += readme_faults(root, drawing(root, files, build))
    for fault in found:
        print(fault)
    print(f"{len(TIERS)} tiers, {len(files)} files checked: {len(found)} against the tiers' order")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
