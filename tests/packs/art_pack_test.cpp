// Art packs read as directories: which members are listed, which are left
// out and why, and the bounds that refuse a hostile archive.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/devices/machine.h"
#include "packs/art_pack.h"
#include "packs/art_pack_in_parallel.h"
#include "platform/services/dos.h"
#include "platform/services/graphics_keyboard_files.h"
#include "support/legacy_zip.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::ScratchDirectory;
using testing_support::ZipMember;
using testing_support::Compressed;
using testing_support::ZipArchive;

namespace {

// Runs Python code that writes an archive with its zipfile and tarfile
// modules: they write any member name, however hostile.
void MakeWithPython(const std::string& code) {
    // The prologue is shared, so the callers' code uses zipfile and tarfile without importing
    // them; the filter silences zipfile's warning about a name written twice, which several cases
    // do on purpose.
    FILE* f = std::fopen("make.py", "w");
    ASSERT_NE(f, nullptr);
    std::fputs(("import zipfile, tarfile, warnings\nwarnings.simplefilter(\"ignore\")\n" + code + "\n").c_str(), f);
    std::fclose(f);
    ASSERT_EQ(std::system("python3 make.py"), 0) << code;
}

// Takes the pack itself, so a caller must first have asserted that there is one.
std::vector<std::string> Names(const ArtPack& pack) {
    std::vector<std::string> names;
    for (const ArtPack::Member& m : pack.members()) names.push_back(m.name);
    return names;
}

// Joins every name and reason in the order reported, so one string comparison checks all of them
// and their count; an empty text means nothing was left out.
std::string LeftOutText(const ArtPack::Result& r) {
    std::string text;
    for (const ArtPack::LeftOut& l : r.leftOut) text += l.name + ": " + l.reason + "\n";
    return text;
}

struct Listing {
    const char* what;
    const char* members;  // Python list of (name, bytes) written to pack.zip in this order
    std::vector<std::string> listed;
    const char* leftOut;
};

// A member left out has no say in the folder rule: with ../UP.ANS counted, PACK would not be the
// only folder and A.ANS would go unlisted. Members in folders not shown are neither listed nor
// reported. In reported names a control byte appears as its escape, \x07 as four characters, and
// the backslash of C:\DOS.ANS as a slash. ./A.ANS is a file at the top, so PACK/./B.ANS beside it
// is not shown.
const Listing kListings[] = {
    {"files at the top", "[('A.ANS', 'a'), ('B.LIT', 'b')]", {"A.ANS", "B.LIT"}, ""},
    {"one folder at the top and nothing else", "[('PACK/A.ANS', 'a'), ('PACK/SUB/DEEP.ANS', 'd')]", {"A.ANS"}, ""},
    {"a folder and a file at the top: only the file", "[('PACK/A.ANS', 'a'), ('TOP.ANS', 't')]", {"TOP.ANS"}, ""},
    {"two folders at the top: nothing", "[('ONE/A.ANS', 'a'), ('TWO/B.ANS', 'b')]", {}, ""},
    {"a path not taken counts for no folder at the top", "[('../UP.ANS', 'u'), ('PACK/A.ANS', 'a')]", {"A.ANS"},
     "../UP.ANS: its path leads out of the archive\n"},
    {"a second folder after many members of the first: nothing",
     "[('ONE/A.ANS', 'a'), ('ONE/B.ANS', 'b'), ('ONE/C.ANS', 'c'), ('TWO/D.ANS', 'd')]", {}, ""},
    {"dot parts fall away", "[('./A.ANS', 'a'), ('PACK/./B.ANS', 'b')]", {"A.ANS"}, ""},
    {"a path out of the archive",
     "[('../EVIL.ANS', 'e'), ('A/../../UP.ANS', 'u'), ('OK.ANS', 'o')]",
     {"OK.ANS"},
     "../EVIL.ANS: its path leads out of the archive\nA/../../UP.ANS: its path leads out of the archive\n"},
    {"absolute paths", "[('/etc/ABS.ANS', 'x'), ('C:\\\\DOS.ANS', 'y'), ('OK.ANS', 'o')]", {"OK.ANS"},
     "/etc/ABS.ANS: its path is absolute\nC:/DOS.ANS: its path is absolute\n"},
    {"control bytes in a name", "[('BELL\\x07.ANS', 'b'), ('ESC\\x1b[2J.ANS', 'e'), ('OK.ANS', 'o')]", {"OK.ANS"},
     "BELL\\x07.ANS: its name holds control characters\nESC\\x1b[2J.ANS: its name holds control characters\n"},
    {"the same name twice", "[('A.ANS', 'first'), ('A.ANS', 'second')]", {"A.ANS"},
     "A.ANS: a member of the same name comes before it\n"},
};

// Python writing pack.zip: six deflated members, 50 bytes flipped inside
// the third.
constexpr const char* kDamagedDeflatedPack =
    "import random\nrandom.seed(3)\n"
    "z = zipfile.ZipFile(\"good.zip\", \"w\", zipfile.ZIP_DEFLATED)\n"
    "for i in range(6): z.writestr(\"M%d.ANS\" % i, bytes(random.randrange(256) for _ in range(4000)))\n"
    "z.close()\n"
    "z = zipfile.ZipFile(\"good.zip\")\ninfo = z.getinfo(\"M2.ANS\")\n"
    "d = bytearray(open(\"good.zip\", \"rb\").read())\n"
    "start = info.header_offset + 30 + len(info.filename) + 100\n"
    "for i in range(start, start + 50): d[i] ^= 0xFF\n"
    "open(\"pack.zip\", \"wb\").write(d)";

// Python making a ZIP of two deflated members in `d`, with the place of its
// end record (`e`), and its directory's size and offset as that record says.
constexpr const char* kTwoMemberZip =
    "import io, struct\nb = io.BytesIO()\nz = zipfile.ZipFile(b, \"w\", zipfile.ZIP_DEFLATED)\n"
    "z.writestr(\"A.ANS\", \"art \" * 500)\nz.writestr(\"B.ANS\", \"bee \" * 500)\nz.close()\n"
    "d = bytearray(b.getvalue())\ne = d.rfind(b\"PK\\x05\\x06\")\nsize, off = struct.unpack_from(\"<II\", d, e + 12)\n";
// The last step of a patched case: the changed bytes in `d` become pack.zip. Python code that runs
// before it must have made `d`, as kTwoMemberZip does.
constexpr const char* kWritePack = "open(\"pack.zip\", \"wb\").write(d)";

}  // namespace

TEST(ArtPack, TheTopFolderIsListedAndUnsafeNamesAreLeftOutAndReported) {
    ScratchDirectory dir;
    for (const Listing& l : kListings) {
        // Mode w starts pack.zip anew for each case. ZipInfo(n) with no date carries a fixed one,
        // so the archive is the same on every run.
        MakeWithPython(std::string("z = zipfile.ZipFile(\"pack.zip\", \"w\")\nfor n, b in ") + l.members +
                       ":\n    z.writestr(zipfile.ZipInfo(n), b)\nz.close()");
        const ArtPack::Result r = ArtPack::Open("pack.zip");
        // An archive that lists nothing because of its folders still opens, with an empty list.
        // The assertion also comes before r.pack is dereferenced below, which needs a pack to be
        // there.
        ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << l.what << ": " << r.error;
        EXPECT_EQ(Names(*r.pack), l.listed) << l.what;
        EXPECT_EQ(LeftOutText(r), l.leftOut) << l.what;
    }
}

TEST(ArtPack, TheFirstOfTwoMembersOfOneNameIsTheOneRead) {
    ScratchDirectory dir;
    MakeWithPython("z = zipfile.ZipFile(\"pack.zip\", \"w\")\nz.writestr(\"A.ANS\", \"first\")\n"
                   "z.writestr(\"A.ANS\", \"second\")\nz.close()");
    const ArtPack::Result r = ArtPack::Open("pack.zip");
    ASSERT_TRUE(r.pack);
    ASSERT_NE(r.pack->find("a.ans"), nullptr) << "DOS finds names whatever their case";
    // Both members have the same name, so only the bytes show which was kept.
    EXPECT_EQ(r.pack->find("A.ANS")->bytes, "first");
}

TEST(ArtPack, HostileOrBrokenArchivesAreRefusedWithAReason) {
    ScratchDirectory dir;
    struct Case {
        const char* what;
        // A std::string and not a C string, because the patched cases are joined at run time from
        // kTwoMemberZip, the patch and kWritePack.
        std::string make;  // Python
        ArtPack::Outcome outcome;
        const char* error;  // the start of the reason
    };
    // In the ZIP end record at `e`, the two entry counts stand at 8, the directory's size at 12
    // and its offset at 16; the patched numbers go there and leave the members whole. In an intact
    // archive from kTwoMemberZip the offset plus the size lands on `e`, which an offset 7 off or a
    // size 10 off breaks. The last directory case sets both counts and the size to zero. Three
    // members of 50 MB make 150 MB, over the total bound though each is below 64 MB, and 10001 tar
    // entries are one too many.
    const Case cases[] = {
        {"a member over the bound (64 MB of zeros in a small ZIP)",
         "z = zipfile.ZipFile(\"pack.zip\", \"w\", zipfile.ZIP_DEFLATED)\n"
         "z.writestr(\"BIG.ANS\", bytes(65 << 20))\nz.close()",
         ArtPack::Outcome::Refused, "member BIG.ANS is larger than 64 MB"},
        {"members over the bound together",
         "z = zipfile.ZipFile(\"pack.zip\", \"w\", zipfile.ZIP_DEFLATED)\n"
         "for i in range(3): z.writestr(\"B%d.ANS\" % i, bytes(50 << 20))\nz.close()",
         ArtPack::Outcome::Refused, "its members hold more than 128 MB"},
        {"more members than the bound",
         "t = tarfile.open(\"pack.zip\", \"w\")\n"
         "for i in range(10001): t.addfile(tarfile.TarInfo(\"F%d.ANS\" % i))\nt.close()",
         ArtPack::Outcome::Refused, "holds more than 10000 members"},
        {"a ZIP cut short",
         "z = zipfile.ZipFile(\"full.zip\", \"w\", zipfile.ZIP_DEFLATED)\n"
         "z.writestr(\"A.ANS\", \"art \" * 5000)\nz.close()\n"
         "open(\"pack.zip\", \"wb\").write(open(\"full.zip\", \"rb\").read()[:60])",
         ArtPack::Outcome::Refused, "corrupt archive"},
        // The central directory against its end record and the file, as
        // unzip and 7-Zip hold it: garbage, a count, a size or an offset
        // that does not agree.
        {"a central directory of garbage", kTwoMemberZip + std::string("d[off:e] = bytes((i * 37 + 11) & 255 for i in range(e - off))\n") + kWritePack,
         ArtPack::Outcome::Refused, "corrupt archive: its central directory is damaged"},
        {"an entry count above the directory's", kTwoMemberZip + std::string("struct.pack_into(\"<HH\", d, e + 8, 3, 3)\n") + kWritePack,
         ArtPack::Outcome::Refused, "corrupt archive: its central directory holds fewer entries"},
        {"an entry count below the directory's", kTwoMemberZip + std::string("struct.pack_into(\"<HH\", d, e + 8, 1, 1)\n") + kWritePack,
         ArtPack::Outcome::Refused, "corrupt archive: its central directory holds more"},
        {"a directory size too large", kTwoMemberZip + std::string("struct.pack_into(\"<I\", d, e + 12, size + 10)\n") + kWritePack,
         ArtPack::Outcome::Refused, "corrupt archive: its central directory is not where"},
        {"a directory size too small", kTwoMemberZip + std::string("struct.pack_into(\"<I\", d, e + 12, size - 10)\n") + kWritePack,
         ArtPack::Outcome::Refused, "corrupt archive: its central directory is damaged"},
        {"a directory offset too large", kTwoMemberZip + std::string("struct.pack_into(\"<I\", d, e + 16, off + 7)\n") + kWritePack,
         ArtPack::Outcome::Refused, "corrupt archive: its central directory is not where"},
        {"a directory offset too small", kTwoMemberZip + std::string("struct.pack_into(\"<I\", d, e + 16, off - 7)\n") + kWritePack,
         ArtPack::Outcome::Refused, "corrupt archive: its central directory is not where"},
        {"members but an empty directory", kTwoMemberZip + std::string("struct.pack_into(\"<HHI\", d, e + 8, 0, 0, 0)\n") + kWritePack,
         ArtPack::Outcome::Refused, "corrupt archive: its central directory is not where"},
        // Nothing left to show: refused in one line, naming the first left out.
        {"every member encrypted",
         "import os\nopen(\"A.ANS\", \"w\").write(\"a\")\nopen(\"B.ANS\", \"w\").write(\"b\")\n"
         "os.system(\"rm -f pack.zip && zip -q -P secret pack.zip A.ANS B.ANS\")",
         ArtPack::Outcome::Refused, "all its 2 members are left out; the first, A.ANS: it is encrypted"},
        {"its one member's path unsafe",
         "z = zipfile.ZipFile(\"pack.zip\", \"w\")\nz.writestr(\"../UP.ANS\", \"u\")\nz.close()",
         ArtPack::Outcome::Refused, "its one member is left out: ../UP.ANS: its path leads out of the archive"},
        {"a 7z whose listing is encrypted",
         "import os\nopen(\"A.ANS\", \"w\").write(\"a\")\n"
         "os.system(\"rm -f pack.zip && 7z a -t7z -psecret -mhe=on pack.zip A.ANS > /dev/null\")",
         ArtPack::Outcome::Refused, "encrypted: its listing is locked with a password"},
        {"plain art", "open(\"pack.zip\", \"wb\").write(b\"\\x1b[0;1;33mHello\\r\\n\\x1a\")",
         ArtPack::Outcome::NotArchive, ""},
        {"an empty file", "open(\"pack.zip\", \"wb\").close()", ArtPack::Outcome::NotArchive, ""},
    };
    for (const Case& c : cases) {
        MakeWithPython(c.make);
        // The file is called pack.zip even when it holds a tar, a 7z or plain text, so the kind
        // must come from the bytes. The zip and 7z cases delete it first because those programs
        // add to an archive that exists.
        const ArtPack::Result r = ArtPack::Open("pack.zip");
        EXPECT_EQ(r.outcome, c.outcome) << c.what << ": " << r.error;
        // Compares only the start of the reason. For the NotArchive cases that start is empty, so
        // their text is not checked.
        EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << c.what;
    }
}

TEST(ArtPack, ADamagedMemberIsLeftOutWithItsReason) {
    ScratchDirectory dir;
    // A stored member with one byte changed: its check sum no longer fits.
    MakeWithPython("z = zipfile.ZipFile(\"good.zip\", \"w\")\nz.writestr(\"BAD.ANS\", \"0123456789\")\n"
                   "z.writestr(\"GOOD.ANS\", \"fine\")\nz.close()\n"
                   "d = bytearray(open(\"good.zip\", \"rb\").read())\nd[30 + 7 + 3] ^= 0xFF\n"
                   "open(\"pack.zip\", \"wb\").write(d)");
    // The byte changed was at 40: a 30-byte local header, the 7 bytes of the name BAD.ANS, then
    // the digit 3 of the data. A stored member has no packed stream that could break, so only the
    // check sum can tell.
    const ArtPack::Result r = ArtPack::Open("pack.zip");
    ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << r.error;
    EXPECT_EQ(Names(*r.pack), std::vector<std::string>{"GOOD.ANS"});
    ASSERT_EQ(r.leftOut.size(), 1u);
    EXPECT_EQ(r.leftOut[0].name, "BAD.ANS");
    EXPECT_NE(r.leftOut[0].reason.find("CRC"), std::string::npos) << r.leftOut[0].reason;
}

TEST(ArtPack, ThePackIsTheDirectoryTheSearchAndTheReadingSee) {
    ScratchDirectory dir;
    dir.write("ON_DISK.ANS", "the real directory is not seen");
    MakeWithPython("z = zipfile.ZipFile(\"pack.zip\", \"w\")\nz.writestr(\"B.ANS\", \"bee\")\n"
                   "z.writestr(\"a.ans\", \"ay\")\nz.writestr(\"C.LIT\", \"sea\")\nz.writestr(\".HID.ANS\", \"h\")\n"
                   "z.close()");
    RunOptions options;
    const std::shared_ptr<const ArtPack> pack = ArtPack::Open("pack.zip").pack;
    ASSERT_TRUE(pack);
    // From here the pack stands in for the current directory of the run, so ON_DISK.ANS, which
    // lies in the real one, must not turn up.
    options.directory = PackDirectory(pack, "pack.zip");
    struct Opened {
        std::string name;
        int status;
    };
    std::vector<std::string> found;
    std::string read;
    auto result = RunHeadless(
        [&] {
            SearchRec record;
            // The search gives A.ANS before B.ANS though the archive holds B.ANS first, and a.ans
            // in capitals. C.LIT does not match the pattern, and .HID.ANS does not turn up for the
            // attribute asked.
            FindFirst("*.ANS", Archive, record);
            while (DosError() == 0) {
                found.push_back(record.name);
                FindNext(record);
            }
            TextFile f;
            f.reset("B.ANS", 2);  // a buffer smaller than the member
            while (!f.eof()) read += static_cast<char>(f.read());
        },
        "", options);
    EXPECT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(found, (std::vector<std::string>{"A.ANS", "B.ANS"}));
    EXPECT_EQ(read, "bee");
    // The statuses are DOS error codes: 2 is file not found, 3 is path not found. The first name
    // exists on disk but not in the pack; the second names a folder, and the pack has none to
    // offer.
    for (const Opened& o : {Opened{"ON_DISK.ANS", 2}, Opened{"sub/B.ANS", 3}}) {
        auto failed = RunHeadless([&] { TextFile f; f.reset(o.name, 100); }, "", options);
        EXPECT_EQ(failed.status, o.status) << o.name;
    }
}

TEST(CurrentDirectory, AFolderIsWhereTheSearchLooksAndApplyTxtIsWritten) {
    ScratchDirectory dir;
    dir.write("HERE.ANS", "x");
    std::system("mkdir -p sub && echo x > sub/THERE.ANS");
    RunOptions options;
    // HERE.ANS lies beside sub and THERE.ANS only inside it, so a search or a reset() that ignored
    // this setting would find the wrong name or fail.
    options.directory = FolderDirectory("sub");
    std::vector<std::string> found;
    auto result = RunHeadless(
        [&] {
            SearchRec record;
            FindFirst("*.ANS", Archive, record);
            if (DosError() == 0) found.push_back(record.name);
            TextFile f;
            f.reset("THERE.ANS", 100);
            OpenTextFile("APPLY.TXT", FileMode::Output);
            WriteLine("hello");
            CloseFile();
        },
        "", options);
    EXPECT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(found, std::vector<std::string>{"THERE.ANS"});
    EXPECT_EQ(dir.read("sub/APPLY.TXT"), "hello\r\n");
    EXPECT_EQ(dir.read("APPLY.TXT"), "");
}

TEST(ArtPack, ADamagedDeflatedMemberAmongGoodOnesLeavesTheRestListed) {
    ScratchDirectory dir;
    // Six members of 4000 random bytes from a fixed seed do not shrink, so 50 bytes flipped 100
    // bytes into M2.ANS's data fall well inside it and touch no header. Which check catches the
    // damage is left open, so only a non-empty reason is asked for below.
    MakeWithPython(kDamagedDeflatedPack);
    const ArtPack::Result r = ArtPack::Open("pack.zip");
    ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << r.error;
    EXPECT_EQ(Names(*r.pack), (std::vector<std::string>{"M0.ANS", "M1.ANS", "M3.ANS", "M4.ANS", "M5.ANS"}));
    ASSERT_EQ(r.leftOut.size(), 1u);
    EXPECT_EQ(r.leftOut[0].name, "M2.ANS");
    EXPECT_FALSE(r.leftOut[0].reason.empty());
}

TEST(ArtPack, OpeningAPackLeavesTheTimeZoneAsItWas) {
    // The pack holds TZ while it opens, so that member times do not look at
    // /etc/localtime each; the program's own setting comes back whole.
    ScratchDirectory dir;
    MakeWithPython("z = zipfile.ZipFile(\"pack.zip\", \"w\")\nz.writestr(\"A.ANS\", \"a\")\nz.close()");
    const char* before = std::getenv("TZ");
    // Copied, because the pointer from getenv() may no longer hold once setenv() or unsetenv() has
    // run. Afterwards `before` serves only to tell set from unset.
    const std::string kept = before ? before : "";
    // Both starting states count: a restore that wrote an empty TZ where there was none would be a
    // change. The cast gives the list one element type, which a bare nullptr beside a string would
    // not.
    for (const char* tz : {static_cast<const char*>(nullptr), "Europe/Helsinki"}) {
        if (tz) setenv("TZ", tz, 1);
        else unsetenv("TZ");
        ASSERT_EQ(ArtPack::Open("pack.zip").outcome, ArtPack::Outcome::Opened);
        const char* after = std::getenv("TZ");
        // The marker keeps an unset variable apart from one set to an empty string.
        EXPECT_EQ(after ? std::string(after) : "(unset)", tz ? std::string(tz) : "(unset)");
    }
    // The environment belongs to the whole process, so later tests must find it as it was.
    if (before) setenv("TZ", kept.c_str(), 1);
    else unsetenv("TZ");
}

TEST(ArtPack, LinksAreNamedWhenLeftOutAndHardLinksReadAsTheirTarget) {
    ScratchDirectory dir;
    // zip -y stores the symbolic link as a link and does not follow it. tar meets REAL.ANS before
    // HARD.ANS, so it writes the second as a hard link entry that names the first and holds no
    // data of its own.
    ASSERT_EQ(std::system("mkdir art && echo real > art/REAL.ANS && ln -s REAL.ANS art/SOFT.ANS && "
                          "ln art/REAL.ANS art/HARD.ANS && "
                          "(cd art && zip -q -y ../pack.zip REAL.ANS SOFT.ANS) && "
                          "tar cf pack.tar -C art REAL.ANS SOFT.ANS HARD.ANS"),
              0);
    for (const char* archive : {"pack.zip", "pack.tar"}) {
        const ArtPack::Result r = ArtPack::Open(archive);
        ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << archive << ": " << r.error;
        EXPECT_EQ(LeftOutText(r), "SOFT.ANS: it is a symbolic link\n") << archive;
        ASSERT_NE(r.pack->find("REAL.ANS"), nullptr) << archive;
        EXPECT_EQ(r.pack->find("REAL.ANS")->bytes, "real\n") << archive;
    }
    const ArtPack::Result tar = ArtPack::Open("pack.tar");
    EXPECT_EQ(Names(*tar.pack), (std::vector<std::string>{"REAL.ANS", "HARD.ANS"}));
    ASSERT_NE(tar.pack->find("HARD.ANS"), nullptr);
    EXPECT_EQ(tar.pack->find("HARD.ANS")->bytes, "real\n");
}

TEST(ArtPack, MemberNamesAreUtf8WhateverTheArchiveWroteThemIn) {
    ScratchDirectory dir;
    // A DOS name in code page 437 (0x8E is Ä, 0xB0 is ░), a name flagged
    // UTF-8, Info-ZIP's Unicode path field beside a DOS name.
    const std::string dosName = "D\x82J\x85 VU.ANS", unicodeName = "Déjà vu.ANS";
    // The field is a version byte, the CRC-32 of the name in the header and the UTF-8 name. The
    // four zeros only hold the place of the CRC until the loop below fills it in.
    std::string unicodePath = std::string("\x01") + "0000" + unicodeName;
    // Taken over the DOS name exactly as the header has it. The field counts only while this sum
    // fits, which tells a reader that the name was not changed after the field was added.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(dosName.data()),
                                                     static_cast<uInt>(dosName.size())));
    for (int i = 0; i < 4; ++i) unicodePath[1 + i] = static_cast<char>((crc >> (8 * i)) & 255);
    ZipMember withField = Compressed(dosName, 0, 0, "c");
    // The mark 0x7075 and a two-byte length come before the field, low byte first. Here the length
    // is 1 + 4 + 13 = 18; its high byte is written as a fixed zero, so the field has to stay below
    // 256 bytes.
    withField.extra = std::string("\x75\x70", 2) + static_cast<char>(unicodePath.size()) + '\0' + unicodePath;
    const std::string zip =
        ZipArchive({Compressed("\x8ERGER\xB0.ANS", 1, 0, "a"),
                    Compressed("caf\xC3\xA9.ANS", 6, testing_support::kUtf8NameFlag, "b"), withField});
    FILE* f = std::fopen("pack.zip", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(zip.data(), 1, zip.size(), f);
    std::fclose(f);
    // A tar name in Latin-1.
    MakeWithPython("import io\nt = tarfile.open(\"pack.tar\", \"w\", format=tarfile.GNU_FORMAT, encoding=\"latin-1\")\n"
                   "k = tarfile.TarInfo(\"\\u00c9T\\u00c9.ANS\")\nk.size = 1\n"
                   "t.addfile(k, io.BytesIO(b\"d\"))\nt.close()");

    const ArtPack::Result zipped = ArtPack::Open("pack.zip");
    ASSERT_EQ(zipped.outcome, ArtPack::Outcome::Opened) << zipped.error;
    // The third name shows that the field wins: the DOS name alone would read DéJà VU.ANS, mostly
    // in capitals.
    EXPECT_EQ(Names(*zipped.pack), (std::vector<std::string>{"ÄRGER░.ANS", "café.ANS", "Déjà vu.ANS"}));
    EXPECT_EQ(LeftOutText(zipped), "");
    const ArtPack::Result tar = ArtPack::Open("pack.tar");
    ASSERT_EQ(tar.outcome, ArtPack::Outcome::Opened) << tar.error;
    // Latin-1 is no UTF-8; read as code page 437 its É (0xC9) is ╔.
    EXPECT_EQ(Names(*tar.pack), std::vector<std::string>{"╔T╔.ANS"});
    // An LHA member named on DOS in code page 437 (0x82 is é), in a level-0
    // header, beside a name in ASCII.
    MakeWithPython("import struct\n"
                   "def member(name, data):\n"
                   "    crc = 0\n"
                   "    for b in data:\n"
                   "        crc ^= b\n"
                   "        for _ in range(8): crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1\n"
                   "    h = b'-lh0-' + struct.pack('<IIIBBB', len(data), len(data), 0x5A210000, 0x20, 0, len(name))"
                   " + name + struct.pack('<H', crc)\n"
                   "    return bytes([len(h), sum(h) & 255]) + h + data\n"
                   "open('pack.lzh', 'wb').write(member(b'OK.ANS', b'e') + member(b'CAF\\x82.ANS', b'f') + b'\\0')");
    // Each level-0 header begins with the length of the rest and the low byte of the sum of its
    // bytes; the CRC-16 behind the name is over the data, which -lh0- keeps unpacked. The last
    // zero byte, a header of length 0, ends the archive.
    const ArtPack::Result lha = ArtPack::Open("pack.lzh");
    ASSERT_EQ(lha.outcome, ArtPack::Outcome::Opened) << lha.error;
    EXPECT_EQ(Names(*lha.pack), (std::vector<std::string>{"OK.ANS", "CAFé.ANS"}));
    // 7z keeps its names in Unicode.
    ASSERT_EQ(std::system("mkdir in7z && echo e > 'in7z/Déjà vu.ANS' && cd in7z && 7z a -bd -bso0 ../pack.7z ."), 0);
    const ArtPack::Result sevenZip = ArtPack::Open("pack.7z");
    ASSERT_EQ(sevenZip.outcome, ArtPack::Outcome::Opened) << sevenZip.error;
    EXPECT_EQ(Names(*sevenZip.pack), std::vector<std::string>{"Déjà vu.ANS"});
    EXPECT_EQ(LeftOutText(sevenZip), "");
}

TEST(ArtPack, AMemberTheFilterDoesNotNameIsListedWithoutItsBytes) {
    ScratchDirectory dir;
    MakeWithPython("z = zipfile.ZipFile(\"pack.zip\", \"w\", zipfile.ZIP_DEFLATED)\n"
                   "z.writestr(\"ART/\", \"\")\n"
                   "for i in range(5): z.writestr(\"ART/M%d.ANS\" % i, \"member %d \" % i * 50)\nz.close()");
    std::vector<size_t> asked;
    const ArtPack::Result r = ArtPack::Open("pack.zip", [&](size_t index) {
        // The index is the member's place among the archive's entries, folders included, so M0.ANS
        // is 1. The filter says yes to even ones: M1.ANS and M3.ANS, entries 2 and 4.
        asked.push_back(index);
        return index % 2 == 0;
    });
    ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << r.error;
    // The folder is entry 0 and is not asked about.
    EXPECT_EQ(asked, (std::vector<size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Names(*r.pack), (std::vector<std::string>{"M0.ANS", "M1.ANS", "M2.ANS", "M3.ANS", "M4.ANS"}));
    for (size_t i = 0; i < 5; ++i) {
        // members() has no folder entry, so position i there is entry i + 1 in the archive.
        const bool decoded = (i + 1) % 2 == 0;
        EXPECT_EQ(r.pack->members()[i].bytes.empty(), !decoded) << i;
        if (decoded) {
            EXPECT_EQ(r.pack->members()[i].bytes.substr(0, 9), "member " + std::to_string(i) + " ");
        }
    }
    // A member the filter turned down is not a member left out: it is listed, only empty, and no
    // reason is reported.
    EXPECT_EQ(LeftOutText(r), "");
}

TEST(ArtPack, OpenedOnThreadsAPackIsWhatOneReadingMakesOfIt) {
    ScratchDirectory dir;
    struct Case {
        const char* what;
        const char* make;  // Python writing pack.zip (of any format)
    };
    // Several cases hold something that a split by threads could get wrong. Whether the second
    // A.ANS is listed depends on the first one failing its check. The hard link needs the bytes of
    // ART/F1.ANS, whoever read them. Three members of 50 MB make 150 MB, over the 128 MB bound,
    // but a thread that read two of them would count only 100. The damaged byte of the doubled
    // name lies at 36 + 38 = 74: a first member of 30 + 5 + 1 bytes, then header, name and 3 bytes
    // of data.
    const Case cases[] = {
        {"deflated members of many sizes",
         "z = zipfile.ZipFile(\"pack.zip\", \"w\", zipfile.ZIP_DEFLATED)\n"
         "for i in range(11): z.writestr(\"M%02d.ANS\" % i, (\"%d \" % i) * (1 + i * 700))\nz.close()"},
        {"a damaged stored member among good ones",
         "z = zipfile.ZipFile(\"good.zip\", \"w\")\nz.writestr(\"BAD.ANS\", \"0123456789\")\n"
         "for i in range(5): z.writestr(\"G%d.ANS\" % i, \"fine %d\" % i)\nz.close()\n"
         "d = bytearray(open(\"good.zip\", \"rb\").read())\nd[30 + 7 + 3] ^= 0xFF\n"
         "open(\"pack.zip\", \"wb\").write(d)"},
        {"a damaged first of two members of one name: the second is listed",
         "z = zipfile.ZipFile(\"good.zip\", \"w\")\nz.writestr(\"B.ANS\", \"b\")\n"
         "z.writestr(\"A.ANS\", \"0123456789\")\nz.writestr(\"A.ANS\", \"second\")\nz.close()\n"
         "d = bytearray(open(\"good.zip\", \"rb\").read())\nd[(30 + 5 + 1) + 30 + 5 + 3] ^= 0xFF\n"
         "open(\"pack.zip\", \"wb\").write(d)"},
        {"a damaged deflated member among good ones", kDamagedDeflatedPack},
        {"a compressed tar with a hard link and a folder at the top",
         "import io\nt = tarfile.open(\"pack.zip\", \"w:gz\")\n"
         "for i in range(4):\n    k = tarfile.TarInfo(\"ART/F%d.ANS\" % i)\n    k.size = 3 + i\n"
         "    t.addfile(k, io.BytesIO(b\"f\" * (3 + i)))\n"
         "k = tarfile.TarInfo(\"ART/LINK.ANS\")\nk.type = tarfile.LNKTYPE\nk.linkname = \"ART/F1.ANS\"\n"
         "t.addfile(k)\nt.close()"},
        {"members over the bound together, each within it",
         "z = zipfile.ZipFile(\"pack.zip\", \"w\", zipfile.ZIP_DEFLATED)\n"
         "for i in range(3): z.writestr(\"B%d.ANS\" % i, bytes(50 << 20))\nz.close()"},
        {"a path out of the archive and a name twice",
         "z = zipfile.ZipFile(\"pack.zip\", \"w\")\n"
         "for n, b in [('../EVIL.ANS', 'e'), ('A.ANS', '1'), ('OK.ANS', 'o'), ('A.ANS', '2')]:\n"
         "    z.writestr(zipfile.ZipInfo(n), b)\nz.close()"},
        {"plain art", "open(\"pack.zip\", \"wb\").write(b\"\\x1b[0;1;33mHello\\r\\n\\x1a\")"},
        {"a ZIP cut short",
         "z = zipfile.ZipFile(\"full.zip\", \"w\", zipfile.ZIP_DEFLATED)\n"
         "z.writestr(\"A.ANS\", \"art \" * 5000)\nz.close()\n"
         "open(\"pack.zip\", \"wb\").write(open(\"full.zip\", \"rb\").read()[:60])"},
    };
    for (const Case& c : cases) {
        MakeWithPython(c.make);
        // One plain Open() is the measure for every thread count: outcome, error text, order,
        // reasons and bytes must all be the same, so nothing may depend on which thread finishes
        // first.
        const ArtPack::Result once = ArtPack::Open("pack.zip");
        for (int threads : {2, 3, 4}) {
            const ArtPack::Result shared = OpenArtPackInParallel("pack.zip", threads);
            const std::string what = std::string(c.what) + ", on " + std::to_string(threads) + " threads";
            ASSERT_EQ(shared.outcome, once.outcome) << what << ": " << shared.error;
            EXPECT_EQ(shared.error, once.error) << what;
            EXPECT_EQ(LeftOutText(shared), LeftOutText(once)) << what;
            ASSERT_EQ(static_cast<bool>(shared.pack), static_cast<bool>(once.pack)) << what;
            if (!once.pack) continue;
            // Asserted, because the loop below uses the one pack's count to index the other.
            ASSERT_EQ(Names(*shared.pack), Names(*once.pack)) << what;
            for (size_t i = 0; i < once.pack->members().size(); ++i)
                EXPECT_EQ(shared.pack->members()[i].bytes, once.pack->members()[i].bytes) << what << ": " << i;
        }
    }
}
