// ARJ packs, read by a reader of our own: each method's members byte for
// byte as `arj e` gives them, the listing rules every pack has, and damaged,
// garbled and split archives refused with one line, never a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "packs/archive_bytes.h"
#include "packs/arj_archive.h"
#include "packs/arj_decode.h"
#include "packs/art_pack.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::ScratchDirectory;

namespace {

namespace fs = std::filesystem;

bool HaveArj() { return std::system("command -v arj >/dev/null") == 0; }

// A macro and not a function, because FAIL() returns from the function it stands in: here that is
// the test itself, which must not run on without arj. A missing arj fails the test, it does not
// skip it.
#define REQUIRE_ARJ() \
    if (!HaveArj()) FAIL() << "arj is missing (tools/install-deps.sh installs it)"

// ASSERT_EQ needs a void function and leaves only this one, so a test goes on after a failed
// command. In a chain with && the first failing command gives the status.
void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes ARJ archives in Python from the header layout, for what the arj
// program will not write: any name, host, flag or size. `arj t` accepts
// what it writes.
void WriteWithPython(const std::string& code) {
    // header() gives the two mark bytes, the size of the basic header, the basic header with its
    // name and an empty comment, its CRC-32 and a zero size for extended headers. The fixed part
    // is 30 bytes, 8 single ones and 22 from struct.pack, and its first byte says so. In member()
    // the packed size is that of the data, while `size` lets the unpacked size claim something
    // else; the CRC is taken over the data as written, so it is right for stored members. A mark
    // with a zero size ends the archive.
    Spit("make.py",
         "import struct, zlib\n"
         "def header(first, name):\n"
         "    basic = first + name + b'\\0' + b'\\0'\n"
         "    return b'\\x60\\xea' + struct.pack('<H', len(basic)) + basic + "
         "struct.pack('<I', zlib.crc32(basic)) + b'\\0\\0'\n"
         "def member(name, data, host=2, flags=0, method=0, ftype=0, size=None):\n"
         "    first = bytes([30, 11, 1, host, flags, method, ftype, 0]) + struct.pack('<IIIIHHH', 0, len(data), "
         "len(data) if size is None else size, zlib.crc32(data), 0, 0o644, 0)\n"
         "    return header(first, name) + data\n"
         "def arj(path, members):\n"
         "    first = bytes([30, 11, 1, 2, 0, 0, 2, 0]) + struct.pack('<IIIIHHH', 0, 0, 0, 0, 0, 0, 0)\n"
         "    with open(path, 'wb') as f:\n"
         "        f.write(header(first, b'pack.arj'))\n"
         "        for m in members: f.write(m)\n"
         "        f.write(b'\\x60\\xea\\0\\0')\n" +
             code + "\n");
    Shell("python3 make.py");
}

std::vector<std::string> Names(const ArtPack::Result& r) {
    std::vector<std::string> names;
    if (r.pack)
        for (const ArtPack::Member& m : r.pack->members()) names.push_back(m.name);
    return names;
}

std::string LeftOutText(const ArtPack::Result& r) {
    std::string text;
    for (const ArtPack::LeftOut& l : r.leftOut) text += l.name + ": " + l.reason + "\n";
    return text;
}

// Art as packs hold it: colour changes, shade and block characters, runs of
// spaces and line ends, in a seeded order.
std::string ArtLike(size_t size, unsigned seed) {
    // mt19937 gives the same numbers for a seed everywhere, so equal arguments give equal art;
    // REPEAT.ANS below relies on that to hold the same 30000 bytes three times.
    std::mt19937 random(seed);
    const char* pieces[] = {"\x1b[0;1;33m", "\x1b[44m", "\xdb\xdb\xdb\xdb", "\xb0\xb1\xb2\xdb", "\xdc\xdf",
                            "          ", "   ", "\r\n", "VaNtO", "\x1b[5C"};
    std::string art;
    while (art.size() < size) art += pieces[random() % std::size(pieces)];
    art.resize(size);
    return art;
}

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Each member's place in an archive, walked from the header layout.
struct MemberSpan {
    size_t header, data, dataSize;
};
std::vector<MemberSpan> Spans(const std::string& a) {
    auto le16 = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(a[at]) | static_cast<uint8_t>(a[at + 1]) << 8); };
    std::vector<MemberSpan> spans;
    // Mark and size take 4 bytes, then comes the basic header of the length they give, its CRC-32
    // in 4 and the extended header size in 2. That size is taken to be zero, so this walk fits
    // archives without extended headers.
    size_t at = 4 + le16(2) + 4 + 2;  // past the main header
    while (at + 4 <= a.size() && le16(at + 2) != 0) {
        const size_t basic = at + 4, data = basic + le16(at + 2) + 4 + 2;
        const size_t size = le16(basic + 12) | le16(basic + 14) << 16;
        spans.push_back({at, data, size});
        at = data + size;
    }
    return spans;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// The files an archive is made of, in the folder in/.
void WriteInputs(const Files& files) {
    fs::create_directory("in");
    for (const auto& [name, bytes] : files) Spit("in/" + name, bytes);
}

// Goes straight to the ARJ reader with no file between, which keeps thousands of openings quick.
// `memory` is gone when this returns, so the result must hold its members' bytes itself.
ArtPack::Result OpenBytes(const std::string& bytes) {
    MemoryBytes memory(bytes);
    return OpenArjPack(memory);
}

}  // namespace

TEST(ArjPack, EachMethodGivesTheBytesArjExtracts) {
    REQUIRE_ARJ();
    ScratchDirectory dir;
    const Files files = {
        {"EMPTY.ANS", ""},
        {"TINY.ANS", "x"},
        {"SHORT.ANS", "\x1b[1;31mhello hello hello\r\n"},
        {"ART.ANS", ArtLike(150 * 1024, 1)},
        {"RANDOM.BIN", RandomBytes(120 * 1024, 2)},
        // Longest matches, back as far as the window reaches.
        {"REPEAT.ANS", std::string(70 * 1024, '\xdb') + ArtLike(30000, 3) + ArtLike(30000, 3) + ArtLike(30000, 3)},
    };
    WriteInputs(files);
    for (int method = 0; method <= 4; ++method) {
        const std::string m = std::to_string(method);
        // Files left from the method before would stand in the way of `arj e` and could pass for
        // its output, so ref/ starts empty each time.
        fs::remove_all("ref");
        fs::create_directory("ref");
        Shell("cd in && arj a -m" + m + " ../m" + m + ".arj * >/dev/null && cd ../ref && arj e ../m" + m +
              ".arj >/dev/null");
        const ArtPack::Result r = ArtPack::Open("m" + m + ".arj");
        ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << "method " << m << ": " << r.error;
        EXPECT_EQ(LeftOutText(r), "") << "method " << m;
        EXPECT_EQ(r.pack->members().size(), files.size()) << "method " << m;
        for (const auto& [name, bytes] : files) {
            const ArtPack::Member* member = r.pack->find(name);
            ASSERT_NE(member, nullptr) << "method " << m << ": " << name;
            EXPECT_TRUE(member->bytes == Slurp("ref/" + name)) << "method " << m << ": " << name << " differs from arj e";
            EXPECT_TRUE(member->bytes == bytes) << "method " << m << ": " << name;
        }
    }
    // Guards the test itself: had arj stored everything, no decoder would have run. The inputs
    // come to about 438000 bytes, of which the 122880 random ones do not shrink, so halving the
    // archive needs the other 315000 to pack into less than about 96000.
    EXPECT_LT(fs::file_size("m1.arj") * 2, fs::file_size("m0.arj")) << "the methods compress";
    EXPECT_LT(fs::file_size("m4.arj") * 2, fs::file_size("m0.arj"));
}

TEST(ArjPack, FoldersFollowTheTopFolderRule) {
    REQUIRE_ARJ();
    ScratchDirectory dir;
    // The names in `listed` must stand in sorted order, as those read are sorted before the
    // comparison.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"one folder at the top", {"PACK/A.ANS", "PACK/B.LIT", "PACK/SUB/DEEP.ANS"}, {"A.ANS", "B.LIT"}},
        {"a folder and a file at the top", {"PACK/A.ANS", "TOP.ANS"}, {"TOP.ANS"}},
        {"two folders at the top", {"ONE/A.ANS", "TWO/B.ANS"}, {}},
    };
    for (const Case& c : cases) {
        // Both go before each case: `arj a` adds to an archive that exists, so members of the last
        // case would otherwise still be in it.
        fs::remove_all("in");
        fs::remove("pack.arj");
        for (const std::string& f : c.files) {
            fs::create_directories(fs::path("in/" + f).parent_path());
            Spit("in/" + f, f);
        }
        Shell("cd in && arj a -r ../pack.arj '*' >/dev/null");
        const ArtPack::Result r = ArtPack::Open("pack.arj");
        ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << c.what << ": " << r.error;
        std::vector<std::string> names = Names(r);
        std::sort(names.begin(), names.end());  // arj's order is the folder's
        EXPECT_EQ(names, c.listed) << c.what;
        // Members in folders that are not shown are simply not listed; they do not count as left
        // out and carry no reason.
        EXPECT_EQ(LeftOutText(r), "") << c.what;
        for (const std::string& name : c.listed) EXPECT_TRUE(r.pack->find(name)->bytes.ends_with(name)) << name;
    }
}

TEST(ArjPack, NamesAreCodePage437FromDosAndUnsafeOnesAreLeftOut) {
    ScratchDirectory dir;
    struct Case {
        const char* what;
        const char* members;  // Python list of member(...) calls
        std::vector<std::string> listed;
        const char* leftOut;
    };
    // 0x84 and 0x8E are ä and Ä in code page 437. With host 0 the name is read in that code page;
    // with host 2 the bytes C3 84 are good UTF-8 and stay Ä, while a lone 8E is not and falls back
    // to code page 437. A folder entry and a volume label are passed over without a word, and the
    // label does not count as a file at the top, or A.ANS inside PACK would not be listed.
    // Reported names are escaped: one backslash shows as two, byte 7 as \x07.
    const Case cases[] = {
        {"code page 437 from DOS; UTF-8 from elsewhere, when it is UTF-8",
         "[member(b'M\\x84RCHEN.ANS', b'a', host=0), member(b'\\xdb\\xb0.ANS', b'b', host=0), "
         "member(b'\\xc3\\x84.ANS', b'c', host=2), member(b'\\x8eX.ANS', b'd', host=2)]",
         {"M\u00e4RCHEN.ANS", "\u2588\u2591.ANS", "\u00c4.ANS", "\u00c4X.ANS"}, ""},
        {"folder entries, a volume label and an unknown kind of entry",
         "[member(b'PACK', b'', ftype=3), member(b'LABEL', b'', ftype=4), member(b'PACK\\\\A.ANS', b'a'), "
         "member(b'PACK\\\\ODD', b'', ftype=9)]",
         {"A.ANS"}, "PACK\\\\ODD: it is not a regular file\n"},
        {"paths out of the archive, absolute, with control bytes",
         "[member(b'..\\\\EVIL.ANS', b'e', host=0), member(b'A/../../UP.ANS', b'u'), member(b'/ABS.ANS', b'x'), "
         "member(b'C:\\\\DOS.ANS', b'y', host=0), member(b'BELL\\x07.ANS', b'b'), member(b'OK.ANS', b'o')]",
         {"OK.ANS"},
         "..\\\\EVIL.ANS: its path leads out of the archive\nA/../../UP.ANS: its path leads out of the archive\n"
         "/ABS.ANS: its path is absolute\nC:\\\\DOS.ANS: its path is absolute\n"
         "BELL\\x07.ANS: its name holds control characters\n"},
        {"the same name twice", "[member(b'A.ANS', b'first'), member(b'A.ANS', b'second')]", {"A.ANS"},
         "A.ANS: a member of the same name comes before it\n"},
        {"an unknown method", "[member(b'NEW.ANS', b'zz', method=7), member(b'OK.ANS', b'o')]", {"OK.ANS"},
         "NEW.ANS: its compression method (7) is unknown\n"},
    };
    for (const Case& c : cases) {
        WriteWithPython(std::string("arj('pack.arj', ") + c.members + ")");
        const ArtPack::Result r = ArtPack::Open("pack.arj");
        ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << c.what << ": " << r.error;
        EXPECT_EQ(Names(r), c.listed) << c.what;
        EXPECT_EQ(LeftOutText(r), c.leftOut) << c.what;
    }
    WriteWithPython("arj('pack.arj', [member(b'A.ANS', b'first'), member(b'A.ANS', b'second')])");
    // The listing above cannot tell which of two equal names was kept; the bytes can. The
    // lower-case name also shows that find() ignores case.
    EXPECT_EQ(ArtPack::Open("pack.arj").pack->find("a.ans")->bytes, "first");
}

TEST(ArjPack, ArchivesPastTheBoundsAreRefused) {
    ScratchDirectory dir;
    struct Case {
        const char* what;
        const char* make;
        const char* error;
    };
    // Each case passes one bound. 10001 members is one over; 65 << 20 is a claimed size of 65 MB
    // on 100 bytes of data, so the claim alone must be enough to refuse; three members of 50 MB
    // each keep within the bound for one member but make 150 MB together.
    const Case cases[] = {
        {"more members than the bound", "arj('pack.arj', [member(b'F%d.ANS' % i, b'') for i in range(10001)])",
         "holds more than 10000 members"},
        {"a member saying it is over the bound", "arj('pack.arj', [member(b'BIG.ANS', b'\\0' * 100, method=1, size=65 << 20)])",
         "member BIG.ANS is larger than 64 MB"},
        {"members over the bound together", "arj('pack.arj', [member(b'B%d.ANS' % i, bytes(50 << 20)) for i in range(3)])",
         "its members hold more than 128 MB"},
    };
    for (const Case& c : cases) {
        WriteWithPython(c.make);
        const ArtPack::Result r = ArtPack::Open("pack.arj");
        EXPECT_EQ(r.outcome, ArtPack::Outcome::Refused) << c.what;
        EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << c.what << ": " << r.error;
    }
}

TEST(ArjPack, DamagedGarbledAndSplitArchivesAreRefusedWithOneLine) {
    REQUIRE_ARJ();
    ScratchDirectory dir;
    // C.ANS is random so that it cannot shrink: 150000 bytes in volumes of 60000 make three,
    // split.arj, split.a01 and split.a02.
    WriteInputs({{"A.ANS", ArtLike(5000, 4)}, {"B.ANS", ArtLike(9000, 5)}, {"C.ANS", RandomBytes(150000, 6)}});
    Shell("cd in && arj a -m1 ../good.arj A.ANS B.ANS >/dev/null && arj a -gsecret ../garbled.arj A.ANS >/dev/null && "
          "arj a -v60000 -y ../split.arj C.ANS >/dev/null");
    const std::string good = Slurp("good.arj");
    const std::vector<MemberSpan> spans = Spans(good);
    ASSERT_EQ(spans.size(), 2u);
    auto flipped = [&](size_t at) {
        std::string d = good;
        d[at] = static_cast<char>(d[at] ^ 0x10);
        return d;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The basic header begins 4 bytes after a header's start, so byte 10 and byte 12 from that
    // start both lie inside what its CRC-32 covers. The last 4 bytes of the archive are the end
    // mark alone; without them every member is still whole, and the archive is refused all the
    // same.
    const Case cases[] = {
        {"cut inside the main header", good.substr(0, 20), "corrupt archive: "},
        {"cut inside a member's data", good.substr(0, spans[1].data + 10), "corrupt archive: "},
        {"no end of archive", good.substr(0, good.size() - 4), "corrupt archive: "},
        {"a bit changed in the main header", flipped(10), "corrupt archive: a header's check sum does not match"},
        {"a bit changed in a member's header", flipped(spans[1].header + 12),
         "corrupt archive: a header's check sum does not match"},
        {"garbled with a password", Slurp("garbled.arj"), "it is encrypted (garbled with a password)"},
        {"the first volume of three", Slurp("split.arj"), "it is one volume of a multi-volume archive"},
        {"the second volume", Slurp("split.a01"), "it is one volume of a multi-volume archive"},
        {"the last volume", Slurp("split.a02"), "it is one volume of a multi-volume archive"},
    };
    for (const Case& c : cases) {
        Spit("pack.arj", c.bytes);
        const ArtPack::Result r = ArtPack::Open("pack.arj");
        EXPECT_EQ(r.outcome, ArtPack::Outcome::Refused) << c.what;
        EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << c.what << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what;
    }
    // Damage inside one member's data leaves that member out, the rest listed.
    Spit("pack.arj", flipped(spans[0].data + spans[0].dataSize / 2));
    // The changed byte in the middle of A.ANS's packed data leaves all headers and sizes true, so
    // the walk still finds B.ANS behind it.
    const ArtPack::Result r = ArtPack::Open("pack.arj");
    ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << r.error;
    EXPECT_EQ(Names(r), std::vector<std::string>{"B.ANS"});
    ASSERT_EQ(r.leftOut.size(), 1u);
    EXPECT_EQ(r.leftOut[0].name, "A.ANS");
}

TEST(ArjPack, NoChangedOrMissingByteGivesAWrongMemberOrACrash) {
    REQUIRE_ARJ();
    ScratchDirectory dir;
    WriteInputs({{"A.ANS", ArtLike(700, 7)}, {"B.ANS", ArtLike(400, 8)}});
    for (const char* method : {"1", "4", "0"}) {
        fs::remove("pack.arj");
        Shell(std::string("cd in && arj a -m") + method + " ../pack.arj A.ANS B.ANS >/dev/null");
        const std::string good = Slurp("pack.arj");
        const std::string a = Slurp("in/A.ANS"), b = Slurp("in/B.ANS");
        // Counts the damaged archives that still open; without it the loop could pass by refusing
        // everything.
        size_t opened = 0;
        for (size_t at = 0; at < good.size(); ++at) {
            for (const uint8_t change : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
                std::string d = good;
                d[at] = static_cast<char>(d[at] ^ change);
                const ArtPack::Result r = OpenBytes(d);
                if (!r.pack) continue;
                ++opened;
                for (const ArtPack::Member& m : r.pack->members())
                    EXPECT_TRUE(m.bytes == (m.name == "A.ANS" ? a : b)) << "method " << method << ", byte " << at;
            }
            // Below two bytes not even the mark is whole, so the file is no ARJ archive at all;
            // from two bytes on it is a damaged one, up to the cut that takes only the last byte.
            EXPECT_EQ(OpenBytes(good.substr(0, at)).outcome, at < 2 ? ArtPack::Outcome::NotArchive : ArtPack::Outcome::Refused)
                << "method " << method << ", cut at " << at;
        }
        EXPECT_GT(opened, 0u) << "damage to a member's data leaves the others";
    }
}

TEST(ArjPack, TheDecodersStayInsideTheirBuffersOnAnyStream) {
    for (int method = 1; method <= 4; ++method) {
        for (unsigned seed = 0; seed < 300; ++seed) {
            // Every seventh seed gives an empty stream, the others 1 + 3 * seed bytes, from 4 for
            // seed 1 to 898 for seed 299.
            const std::string stream = RandomBytes(seed % 7 == 0 ? 0 : 1 + seed * 3, seed);
            MemoryInput in(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
            std::string out, why;
            // Random input may decode by chance, but success must mean exactly the 5000 bytes
            // asked for, and failure must come with a reason. A step outside a buffer shows only
            // as a crash or a report of a build that checks memory.
            if (DecodeArj(method, in, 5000, out, why)) EXPECT_EQ(out.size(), 5000u);
            else EXPECT_FALSE(why.empty());
        }
    }
    MemoryInput none(nullptr, 0);
    std::string out, why;
    EXPECT_FALSE(DecodeArj(5, none, 10, out, why));
    EXPECT_EQ(why, "its compression method (5) is unknown");
}

// The program itself, as a person starts it: the pack's menu and a member
// shown, and every refusal one line with status 2.
TEST(ArjPack, AnsiviewOpensAnArjPackOrRefusesItInOneLine) {
    REQUIRE_ARJ();
    ScratchDirectory dir;
    fs::create_directory("in");
    for (const char* name : {"LOGO.ANS", "KIT.LIT"})
        fs::copy_file(std::string(VANTO_SOURCE_DIR) + "/art/" + name, std::string("in/") + name);
    Shell("cd in && arj a -m2 ../PACK.ARJ * >/dev/null && arj a -gx ../SECRET.ARJ * >/dev/null");
    Spit("JUNK.ARJ", "this is no archive");
    // 100 bytes keep the mark, so this one is recognised as ARJ and called corrupt, while JUNK.ARJ
    // is not recognised at all.
    Spit("CUT.ARJ", Slurp("PACK.ARJ").substr(0, 100));
    Spit("script.txt", "shot menu.png\nkey Enter\nshot view.png\nkey x\nkey Esc\n");
    struct Case {
        const char* pack;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {"PACK.ARJ", 0, ""},
        {"JUNK.ARJ", 2,
         "ansiview: cannot open 'JUNK.ARJ': not an archive of a kind that can be read, or damaged beyond recognition\n"},
        {"CUT.ARJ", 2, "ansiview: cannot open 'CUT.ARJ': corrupt archive: "},
        {"SECRET.ARJ", 2, "ansiview: cannot open 'SECRET.ARJ': it is encrypted (garbled with a password)\n"},
    };
    for (const Case& c : cases) {
        const std::string command = std::string("VANTO_HOST=headless VANTO_SCRIPT=script.txt ") + VANTO_BIN_DIR +
                                    "/ansiview " + c.pack + " 2>err.txt";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.pack;
        const std::string err = Slurp("err.txt");
        EXPECT_EQ(err.substr(0, std::string(c.line).size()), c.line) << c.pack;
        // The first newline must be the last character, which means exactly one line. No output at
        // all passes too, as it should for PACK.ARJ.
        EXPECT_EQ(err.find('\n'), err.empty() ? std::string::npos : err.size() - 1) << c.pack << ": one line";
    }
    EXPECT_GT(fs::file_size("menu.png"), 1000u);
    EXPECT_GT(fs::file_size("view.png"), 1000u);
}
