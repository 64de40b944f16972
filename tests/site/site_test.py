#!/usr/bin/env python3
"""ansiview --site, end to end: sites of the sample art and of a pack made
here (make_test_pack.py), checked as a visitor and an archive would check
them: every page valid to tidy, every link and picture there (a crawler of
our own), index.json against the pack, every name escaped; and the error
table of OUT and PLACE.

    site_test.py BIN_DIR ART_DIR
"""
import html.parser
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

BIN, ART = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
ANSIVIEW = os.path.join(BIN, "ansiview")
WEB_FILES = os.path.join(BIN, "..", "share", "vanto-kit", "web", "index.html")


def run(*args, cwd=None):
    return subprocess.run([ANSIVIEW, *args], capture_output=True, text=True, cwd=cwd, timeout=120)


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


def write_text(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def tree(folder):
    """Every file under `folder`, by its path from it."""
    found = set()
    for top, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(top, name), folder))
    return found


class Page(html.parser.HTMLParser):
    """A page's links, pictures and scripts, as a crawler reads them."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.images, self.scripts, self.meta, self.text = [], [], [], {}, []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
        if tag == "link" and "href" in a:
            self.links.append(a["href"])
        if tag == "img":
            self.images.append(a)
        if tag == "script":
            self.scripts.append(a)
        if tag == "meta" and "property" in a:
            self.meta[a["property"]] = a.get("content")

    def handle_data(self, data):
        self.text.append(data)


def parse(path):
    page = Page()
    page.feed(read_text(path))
    return page


def tidy_faults(path):
    """What tidy finds in the page. tidy 5.6 predates the `loading`
    attribute (HTML's since 2019), the only thing it is told to let be."""
    done = subprocess.run(["tidy", "-q", "-e", "--show-warnings", "yes", path], capture_output=True, text=True)
    return [line for line in done.stderr.splitlines()
            if line.strip() and 'proprietary attribute "loading"' not in line]


def crawl(top):
    """Follows every link and picture from index.html through the site's own
    pages; returns the dead ones and the pages reached."""
    dead, seen, queue = [], set(), ["index.html"]
    while queue:
        path = queue.pop()
        if path in seen:
            continue
        seen.add(path)
        full = os.path.join(top, path)
        if not path.endswith(".html") or path.startswith("kit/"):
            continue
        page = parse(full)
        targets = list(page.links)
        for image in page.images:
            targets.append(image["src"])
            for part in image.get("srcset", "").split(","):
                if part.strip():
                    targets.append(part.split()[0])
        if page.meta.get("og:image"):
            targets.append(page.meta["og:image"])
        for target in targets:
            url = urllib.parse.urlsplit(target)
            if url.scheme or target.startswith("#"):
                continue
            resolved = os.path.normpath(os.path.join(os.path.dirname(path), urllib.parse.unquote(url.path)))
            if url.path.endswith("/"):
                resolved = os.path.join(resolved, "index.html")
            if resolved.startswith(".."):
                dead.append(f"{path}: {target} leads out of the site")
            elif not os.path.isfile(os.path.join(top, resolved)):
                dead.append(f"{path}: {target}")
            else:
                queue.append(resolved)
            # The kit's pack, named in its query, is a file of the site too.
            for value in urllib.parse.parse_qs(url.query).get("pack", []):
                pack = os.path.normpath(os.path.join(os.path.dirname(resolved), value))
                if not os.path.isfile(os.path.join(top, pack)):
                    dead.append(f"{path}: {target}: its pack {value}")
    return dead, seen


class SiteOfAPack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="site-test-")
        cls.pack = os.path.join(cls.work, "VANTO-96.ZIP")
        made = subprocess.run([sys.executable, os.path.join(HERE, "make_test_pack.py"), cls.pack],
                              capture_output=True, text=True, check=True)
        cls.held = json.loads(made.stdout)
        cls.out = os.path.join(cls.work, "site")
        cls.done = run("--site", cls.out, cls.pack)
        cls.index = json.loads(read_text(os.path.join(cls.out, "index.json")))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_made_and_the_damaged_member_named(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        self.assertIn("BROKEN.ANS", self.done.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.out, ".vanto-site")))

    def test_index_json_holds_every_art_file_of_the_pack(self):
        art = {h["name"]: h for h in self.held if re.search(r"\.(ans|lit)$", h["name"], re.I)}
        listed = {f["name"]: f for f in self.index["files"]}
        self.assertEqual(set(listed), set(art))
        self.assertEqual(self.index["name"], "VANTO-96.ZIP")
        self.assertEqual(self.index["pack"], "VANTO-96.ZIP")
        self.assertEqual(read_bytes(self.pack), read_bytes(os.path.join(self.out, self.index["pack"])),
                         "the pack beside the pages is the pack")
        for name, file in listed.items():
            if name == "BROKEN.ANS":
                self.assertIn("CRC", file["error"])
                self.assertNotIn("page", file)
                continue
            self.assertEqual(file["size"], art[name]["size"], name)
            for key in ("page", "raw", "picture", "picture_2x", "thumbnail"):
                self.assertTrue(os.path.isfile(os.path.join(self.out, file[key])), f"{name}: {key}")
                self.assertRegex(file[key], r"^[A-Za-z0-9._/@-]+$", f"{name}: {key} is a safe web name")
            raw = read_bytes(os.path.join(self.out, file["raw"]))
            self.assertEqual(len(raw), art[name]["size"], name)

    def test_records_as_the_pack_holds_them(self):
        listed = {f["name"]: f for f in self.index["files"]}
        for held in self.held:
            if held["name"] not in listed or held["name"] == "BROKEN.ANS":
                continue
            record = listed[held["name"]].get("record")
            if held["record"] is None:
                self.assertIsNone(record, held["name"])
                continue
            for key, value in held["record"].items():
                self.assertEqual(record.get(key), value, f"{held['name']}: {key}")
        index = parse(os.path.join(self.out, "index.html"))
        text = "".join(index.text)
        for credit in ("VaNtO", "<grp>", "artist", "x&y", "1996", "1997"):
            self.assertIn(credit, text)

    def test_every_page_valid_and_every_link_there(self):
        dead, seen = crawl(self.out)
        self.assertEqual(dead, [])
        pages = {p for p in tree(self.out) if p.endswith(".html") and not p.startswith("kit/")}
        self.assertEqual(pages - seen, set(), "every page is reached from the index")
        for path in sorted(pages):
            self.assertEqual(tidy_faults(os.path.join(self.out, path)), [], path)

    def test_names_and_records_escaped_and_no_script(self):
        for path in (p for p in tree(self.out) if p.endswith(".html") and not p.startswith("kit/")):
            source = read_text(os.path.join(self.out, path))
            self.assertNotIn("<script", source, path)
            self.assertNotIn("<b>", source, path)
            self.assertNotIn("<grp>", source, path)
            page = parse(os.path.join(self.out, path))
            for image in page.images:
                for attribute in ("width", "height", "alt"):
                    self.assertTrue(image.get(attribute), f"{path}: {image.get('src')}: {attribute}")
                if path == "index.html" and image["src"].startswith("thumbs/"):
                    self.assertEqual(image.get("loading"), "lazy")
        index = "".join(parse(os.path.join(self.out, "index.html")).text)
        pages = {f["name"]: f["page"] for f in self.index["files"] if "page" in f}
        for real in ("a<b&c.ans", 'say "hi".ans', "two words.ANS", "Übung ñ.ans"):
            text = "".join(parse(os.path.join(self.out, pages[real])).text)
            self.assertIn(real, text, f"the page of {real} names it")
        self.assertIn("BROKEN.ANS", index)

    def test_the_cover_and_a_file_page(self):
        cover = [i for i in parse(os.path.join(self.out, "index.html")).images if i["src"] == "cover.png"]
        self.assertEqual(len(cover), 1)
        self.assertEqual(cover[0]["width"], "720")
        logo = next(f for f in self.index["files"] if f["name"] == "LOGO.ANS")
        page = parse(os.path.join(self.out, logo["page"]))
        art = page.images[0]
        self.assertEqual(art["src"], "../" + logo["picture"])
        self.assertIn("2x", art["srcset"])
        self.assertEqual((art["width"], art["height"]), (str(logo["width"]), str(logo["height"])))
        rels = [link for link in page.links if link.endswith(".html") and not link.startswith("..")]
        self.assertTrue(rels, "previous or next")
        # The pictures are those --export --tall makes of the same files,
        # the two taller than their bytes suggest among them.
        for name in ("LOGO.ANS", "TALL.ANS", "DOWN.ANS"):
            file = next(f for f in self.index["files"] if f["name"] == name)
            exported = os.path.join(self.work, name + ".png")
            self.assertEqual(run("--export", exported, "--tall", self.pack + ":" + name).returncode, 0)
            self.assertEqual(read_bytes(exported), read_bytes(os.path.join(self.out, file["picture"])), name)
        self.assertGreater(next(f for f in self.index["files"] if f["name"] == "DOWN.ANS")["height"], 700 * 16)
        self.assertEqual(page.meta.get("og:image"), "../" + logo["picture"])

    def test_the_kit_beside_or_said_missing(self):
        has_kit = os.path.isfile(WEB_FILES)
        self.assertEqual(os.path.isfile(os.path.join(self.out, "kit", "index.html")), has_kit)
        self.assertEqual("without the page's files" in self.done.stderr, not has_kit)
        links = parse(os.path.join(self.out, "index.html")).links
        self.assertEqual(any(l.startswith("kit/?program=joinform") for l in links), has_kit)
        if has_kit:
            logo = next(f for f in self.index["files"] if f["name"] == "LOGO.ANS")
            page = parse(os.path.join(self.out, logo["page"]))
            self.assertIn("../kit/?pack=..%2FVANTO-96.ZIP&file=LOGO.ANS", page.links)


class SiteOfTheSampleArt(unittest.TestCase):
    def test_every_file_drawn_and_downloadable_as_one_zip(self):
        with tempfile.TemporaryDirectory() as work:
            out = os.path.join(work, "site")
            done = run("--site", out, ART)
            self.assertEqual(done.returncode, 0, done.stderr)
            index = json.loads(read_text(os.path.join(out, "index.json")))
            art = sorted(n for n in os.listdir(ART) if re.search(r"\.(ans|lit)$", n, re.I))
            self.assertEqual(sorted(f["name"] for f in index["files"]), art)
            self.assertTrue(all("picture" in f for f in index["files"]))
            listed = subprocess.run(["unzip", "-Z1", os.path.join(out, index["pack"])], capture_output=True,
                                    text=True, check=True).stdout.split()
            self.assertEqual(sorted(listed), art)
            self.assertEqual(subprocess.run(["unzip", "-tq", os.path.join(out, index["pack"])],
                                            capture_output=True).returncode, 0)
            dead, _ = crawl(out)
            self.assertEqual(dead, [])


class Errors(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="site-errors-")
        self.addCleanup(shutil.rmtree, self.work)

    def test_refused_with_one_line_and_nothing_written(self):
        file = os.path.join(self.work, "a-file")
        write_text(file, "mine")
        full = os.path.join(self.work, "full")
        os.mkdir(full)
        write_text(os.path.join(full, "keep.txt"), "mine")
        cases = [  # (what, arguments, where nothing may change)
            ("OUT a file", ["--site", file, ART]),
            ("OUT a folder of other files", ["--site", full, ART]),
            ("PLACE missing", ["--site", os.path.join(self.work, "new"), os.path.join(self.work, "none")]),
            ("PLACE an art file", ["--site", os.path.join(self.work, "new"), os.path.join(ART, "LOGO.ANS")]),
            ("no PLACE", ["--site", os.path.join(self.work, "new")]),
            ("two PLACEs", ["--site", os.path.join(self.work, "new"), ART, ART]),
            ("a bad --ext", ["--site", os.path.join(self.work, "new"), "--ext", "A.B", ART]),
            ("a bad --apply-to", ["--site", os.path.join(self.work, "new"), "--apply-to", "no address", ART]),
            ("an unknown option", ["--site", os.path.join(self.work, "new"), "--columns", "3", ART]),
        ]
        before = tree(self.work)
        for what, args in cases:
            with self.subTest(what):
                done = run(*args)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertTrue(done.stderr.startswith("ansiview: "), done.stderr)
                lines = done.stderr.splitlines()
                self.assertTrue(len(lines) == 1 or lines[1].startswith("Try "), done.stderr)
                self.assertEqual(tree(self.work), before)
                self.assertEqual(sorted(os.listdir(self.work)), ["a-file", "full"], "nothing made beside")

    def test_a_site_made_before_replaced_whole_and_an_empty_folder_taken(self):
        out = os.path.join(self.work, "site")
        os.mkdir(out)
        self.assertEqual(run("--site", out, ART).returncode, 0)
        write_text(os.path.join(out, "stale.html"), "old")
        self.assertEqual(run("--site", out, ART).returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(out, "stale.html")))
        self.assertTrue(os.path.isfile(os.path.join(out, "index.html")))
        self.assertEqual(sorted(os.listdir(self.work)), ["site"], "nothing left beside")

    def test_a_stop_signal_leaves_nothing(self):
        art = os.path.join(self.work, "many")
        os.mkdir(art)
        line = b"\x1b[1;33;44m" + bytes(range(176, 224)) * 2 + b"\r\n"
        for i in range(400):
            write_bytes(os.path.join(art, f"ART{i:03}.ANS"), line * 300)
        out = os.path.join(self.work, "site")
        site = subprocess.Popen([ANSIVIEW, "--site", out, art], stderr=subprocess.PIPE)
        # Once the site is being made beside OUT.
        while site.poll() is None and not [n for n in os.listdir(self.work) if n.startswith(".site.site-")]:
            time.sleep(0.005)
        site.terminate()
        site.communicate(timeout=60)
        self.assertEqual(site.returncode, 128 + signal.SIGTERM)
        self.assertEqual(sorted(os.listdir(self.work)), ["many"])

    def test_apply_to_puts_the_address_in_joinforms_page(self):
        if not os.path.isfile(WEB_FILES):
            self.skipTest("this build has no page's files")
        out = os.path.join(self.work, "site")
        self.assertEqual(run("--site", out, "--apply-to", "hq@vanto.example", ART).returncode, 0)
        kit = read_text(os.path.join(out, "kit", "index.html"))
        self.assertIn('<meta name="vanto-apply-to" content="hq@vanto.example">', kit)
        self.assertFalse(os.path.exists(os.path.join(out, "kit", "index.html.gz")), "no stale compressed copy")

    def test_a_program_without_the_pages_files_makes_the_site_without_kit(self):
        # The program alone in a bin/ of its own, its helper libraries beside.
        alone = os.path.join(self.work, "kit")
        os.makedirs(os.path.join(alone, "bin"))
        shutil.copy(ANSIVIEW, os.path.join(alone, "bin"))
        os.symlink(os.path.abspath(os.path.join(BIN, "..", "lib")), os.path.join(alone, "lib"))
        out = os.path.join(self.work, "site")
        done = subprocess.run([os.path.join(alone, "bin", "ansiview"), "--site", out, ART], capture_output=True,
                              text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr.count("\n"), 1)
        self.assertIn("no kit/", done.stderr)
        self.assertFalse(os.path.exists(os.path.join(out, "kit")))
        self.assertEqual(crawl(out)[0], [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
