#!/usr/bin/env python3
"""An art pack made for the site's tests, and what it holds.

    make_test_pack.py OUT.zip      writes the pack; prints its description (JSON)

The pack holds a FILE_ID.DIZ, art files with SAUCE records (one with a
comment block, one whose title holds <script>), names with <, &, ", spaces
and UTF-8 letters, a member whose data is damaged (its check fails), and a
file that is no art of the lists (README.TXT), and two files far taller
than their bytes (TALL.ANS, DOWN.ANS)."""
import json
import struct
import sys
import zipfile


def sauce(title="", author="", group="", date="", comments=(), flags=0, font="IBM VGA", size=0):
    def field(text, length):
        return text.encode("cp437")[:length].ljust(length, b" ")
    block = b""
    if comments:
        block = b"COMNT" + b"".join(field(line, 64) for line in comments)
    record = (b"SAUCE00" + field(title, 35) + field(author, 20) + field(group, 20) + field(date, 8) +
              struct.pack("<IBBHHHHBB", size, 1, 1, 80, 25, 0, 0, len(comments), flags) +
              font.encode("ascii").ljust(22, b"\0"))
    assert len(record) == 128
    return b"\x1a" + block + record


def art(text, colour):
    body = f"\x1b[0;{colour}m{text}\r\n\x1b[0m".encode("cp437")
    return body


# (name in the pack, bytes, the record's fields the site must show, or None)
def members():
    plain = art("plain art, no record", 37)
    return [
        ("FILE_ID.DIZ", art("VaNtO TEST PACK 1996", 33) + art("  a pack for the site", 36), None),
        ("LOGO.ANS", art("The logo", 35) + sauce("Morning", "artist", "VaNtO", "19960412",
                                                 comments=["first comment line", "second, with <b> & \"quotes\""],
                                                 flags=1),
         {"title": "Morning", "author": "artist", "group": "VaNtO", "date": "19960412",
          "comments": ["first comment line", "second, with <b> & \"quotes\""]}),
        ("EVIL.ANS", art("careful", 31) + sauce("<script>alert(1)</script>", "x&y", "<grp>", "19970101"),
         {"title": "<script>alert(1)</script>", "author": "x&y", "group": "<grp>", "date": "19970101"}),
        ("a<b&c.ans", art("angle and ampersand", 32), None),
        ('say "hi".ans', art("quotes", 33), None),
        ("two words.ANS", art("spaces", 34), None),
        ("Übung ñ.ans", art("UTF-8 letters", 36), None),
        ("NOTES.LIT", plain, None),
        # Taller than their few bytes suggest: lines that are only line ends,
        # and a cursor moved far down.
        ("TALL.ANS", b"\r\n" * 600 + art("the bottom line", 37), None),
        ("DOWN.ANS", b"\x1b[700B" + art("far down", 35), None),
        ("BROKEN.ANS", art("damaged on purpose " * 40, 31), None),
        ("README.TXT", b"not art of the lists\r\n", None),
    ]


def main(out):
    held = members()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as pack:
        for name, data, _ in held:
            info = zipfile.ZipInfo(name, date_time=(1996, 4, 12, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if name == "BROKEN.ANS" else zipfile.ZIP_DEFLATED
            pack.writestr(info, data)
    # BROKEN.ANS's stored bytes changed after the fact: its CRC-32 fails.
    raw = bytearray(open(out, "rb").read())
    at = raw.find(b"damaged on purpose")
    raw[at:at + 7] = b"DAMAGED"
    open(out, "wb").write(bytes(raw))
    json.dump([{"name": n, "size": len(d), "record": r} for n, d, r in held], sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
