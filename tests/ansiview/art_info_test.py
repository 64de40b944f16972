#!/usr/bin/env python3
"""ansiview --info over a folder, a pack and a member, plain and JSON: art
files with SAUCE records made here, the JSON read by Python's parser.

    art_info_test.py BIN_DIR
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

BIN = sys.argv[1]
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def record(title=b"", author=b"", group=b"", date=b"19960102", comments=(), flags=0, font=b"IBM VGA",
           tinfo=(80, 25, 0, 0), datatype=1, filetype=1, count=None):
    block = b""
    if comments:
        block = b"COMNT" + b"".join(c.ljust(64) for c in comments)
    count = len(comments) if count is None else count
    return block + (b"SAUCE00" + title.ljust(35) + author.ljust(20) + group.ljust(20, b"\0") + date.ljust(8) +
                    struct.pack("<IBBHHHHBB", 0, datatype, filetype, *tinfo, count, flags) + font.ljust(22, b"\0"))


ART = b"\x1b[1;33mMorning\x1b[0m\r\n\x1a"
FILES = {
    "logo.ans": ART + record(b"Morning", b"artist", b"group", comments=[b"first line", b"", b"third"], flags=0x13),
    "Caf\u00e9 long name.ans": ART + record(b"Caf\x82 <script>alert(1)</script>", b"a\"b\\c", tinfo=(0, 0, 0, 0),
                                          date=b"1996XX01", font=b""),
    "plain.ans": b"no record at all\r\n",
    "broken.ans": ART + record(b"Counted", count=9),  # its comment block missing
    "other.lit": ART + record(b"Not listed"),
}

EXPECTED = {
    "LOGO.ANS": {"name": "logo.ans", "dos_name": "LOGO.ANS", "title": "Morning", "author": "artist", "group": "group",
                 "date": "19960102", "datatype": 1, "filetype": 1, "tinfo1": 80, "tinfo2": 25, "flags": 0x13,
                 "font": "IBM VGA", "comments": ["first line", "", "third"]},
    "CAF_LO~1.ANS": {"name": "Caf\u00e9 long name.ans", "dos_name": "CAF_LO~1.ANS",
                     "title": "Caf\u00e9 <script>alert(1)</script>", "author": "a\"b\\c", "datatype": 1, "filetype": 1},
    "PLAIN.ANS": {"name": "plain.ans", "dos_name": "PLAIN.ANS"},
    "BROKEN.ANS": {"name": "broken.ans", "dos_name": "BROKEN.ANS", "title": "Counted", "date": "19960102",
                   "datatype": 1, "filetype": 1, "tinfo1": 80, "tinfo2": 25, "font": "IBM VGA"},
}


def run(*args):
    done = subprocess.run([os.path.join(BIN, "ansiview"), *args], capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def json_lines(out):
    return [json.loads(line) for line in out.splitlines()]


with tempfile.TemporaryDirectory() as scratch:
    folder = os.path.join(scratch, "art")
    os.mkdir(folder)
    for name, data in FILES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    pack = os.path.join(scratch, "PACK.ZIP")
    with zipfile.ZipFile(pack, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in FILES.items():
            z.writestr(name, data)

    def expected(dos_name, size_of):
        e = dict(EXPECTED[dos_name])
        e["size"] = len(FILES[size_of])
        return e

    listed = ["BROKEN.ANS", "CAF_LO~1.ANS", "LOGO.ANS", "PLAIN.ANS"]
    for place in (folder, pack):
        status, out, err = run("--info", "--json", place)
        check(f"{place}: status", status, 0)
        objects = json_lines(out)
        check(f"{place}: the files the menu lists, in its order", [o["dos_name"] for o in objects], listed)
        for o in objects:
            check(f"{place}: {o['dos_name']}", o, expected(o["dos_name"], o["name"]))

    # One file, a member, several places at once, and another extension.
    status, out, _ = run("--info", "--json", os.path.join(folder, "logo.ans"), pack + ":logo.ans",
                         pack + ":caf_lo~1.ans")
    check("a file and members: status", status, 0)
    check("a file and members", json_lines(out),
          [expected("LOGO.ANS", "logo.ans"), expected("LOGO.ANS", "logo.ans"),
           expected("CAF_LO~1.ANS", "Caf\u00e9 long name.ans")])
    # A member by its own name, and one past the menu's first 2000 names.
    status, out, _ = run("--info", "--json", pack + ":caf\u00e9 LONG name.ans")
    check("a member by its real name", json_lines(out), [expected("CAF_LO~1.ANS", "Caf\u00e9 long name.ans")])
    many = os.path.join(scratch, "MANY.ZIP")
    with zipfile.ZipFile(many, "w", zipfile.ZIP_STORED) as z:
        for n in range(1, 2003):
            z.writestr(f"F{n:05}.ANS", b"x")
    status, out, _ = run("--info", "--json", many + ":F02002.ANS")
    check("past 2000 names", (status, [o["dos_name"] for o in json_lines(out)]), (0, ["F02002.ANS"]))
    status, out, _ = run("--info", "--json", "--ext", "LIT", pack)
    check("--ext LIT", [o["title"] for o in json_lines(out)], ["Not listed"])

    # The plain form: a block a file, the flags spelled out, the comments.
    status, out, _ = run("--info", pack + ":LOGO.ANS")
    check("plain: status", status, 0)
    for line in ["LOGO.ANS", "  Name:       logo.ans", "  Title:      Morning", "  Date:       1996-01-02",
                 "  Flags:      19 (iCE colours, 8-dot letters, square dots)", "  Comments:", "    first line",
                 "    third"]:
        if line not in out.splitlines():
            failures.append(f"plain: no line {line!r} in\n{out}")
    status, out, _ = run("--info", os.path.join(folder, "plain.ans"))
    check("plain without a record", out.splitlines()[-1], "  (no SAUCE record)")

    # Errors: one line each, status 2, the other places answered all the same.
    status, out, err = run("--info", "--json", os.path.join(scratch, "missing"), pack + ":NONE.ANS", pack + ":LOGO.ANS")
    check("errors: status", status, 2)
    check("errors: the sound place answered", [o["dos_name"] for o in json_lines(out)], ["LOGO.ANS"])
    check("errors: one line each", len(err.splitlines()), 2)
    check("errors: the member", "the pack lists no such file" in err, True)
    for args in (["--json", pack], ["--info"], ["--info", "--columns", "3", pack]):
        status, _, err = run(*args)
        check(f"{args}: status", status, 2)
        check(f"{args}: a line and the hint", len(err.splitlines()), 2)
    with open("/dev/full", "wb") as full:
        done = subprocess.run([os.path.join(BIN, "ansiview"), "--info", pack], stdout=full, capture_output=False,
                              stderr=subprocess.PIPE, timeout=60)
    check("/dev/full: status", done.returncode, 1)
    check("/dev/full: why", b"cannot write to standard output" in done.stderr, True)

for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
