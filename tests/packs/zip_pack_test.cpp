// ZIP packs read by our own readers alone (what the browser page has): the
// same members, in the same order, and the same members left out as the
// desktop's reader through libarchive, for every method and rule.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "packs/libarchive/archive_pack_reader.h"
#include "packs/art_pack.h"
#include "packs/desktop/kit_library.h"
#include "packs/zip_pack.h"
#include "support/legacy_zip.h"
#include "support/test_support.h"

using namespace platform;
using namespace testing_support;

namespace {

// Checks ZIP reading by giving the same file to several readers and comparing what comes back as
// text. Each reader's result goes through one listing: the outcome, then name, size and content
// hash of the members in their order, then the names left out. Comparing two listings therefore
// checks content and order at once, while error texts and reasons for leaving a member out stay
// outside the comparison. Further tests pin the outcome for broken or non-ZIP input and for data
// in front of an archive.
std::string Listing(const ArtPack::Result& r) {
    std::string text = r.outcome == ArtPack::Outcome::Opened ? "opened\n"
                       : r.outcome == ArtPack::Outcome::Refused ? "refused\n"
                                                                : "not an archive\n";
    if (r.pack)
        for (const ArtPack::Member& m : r.pack->members())
            text += m.name + " " + std::to_string(m.bytes.size()) + " " + std::to_string(std::hash<std::string>{}(m.bytes)) + "\n";
    for (const ArtPack::LeftOut& l : r.leftOut) text += "left out " + l.name + "\n";
    return text;
}

// The descriptor is closed before the result is returned, yet Listing reads the members' bytes
// afterwards, so a pack must not depend on it once opened.
ArtPack::Result OwnReaders(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat info {};
    fstat(fd, &info);
    ArtPack::Result r = OpenZipPack(fd, static_cast<uint64_t>(info.st_size));
    ::close(fd);
    return r;
}

// The desktop's reader through libarchive, in the kit's pack library (which
// ArtPack::Open no longer asks for a ZIP our readers read).
ArtPack::Result Libarchive(const std::string& path) {
    std::string why;
    // The entry is looked up by name at run time, so the compiler cannot check that the cast
    // matches the library's real signature.
    const auto read = reinterpret_cast<ArchivePackEntry>(KitLibraryEntry("libvanto-pack.so", kArchivePackEntry, why));
    // ASSERT_NE needs a void function, so the failure is only recorded here and a default result
    // is returned below.
    EXPECT_NE(read, nullptr) << why;
    ArtPack::Result r;
    if (!read) return r;
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat info {};
    fstat(fd, &info);
    read(fd, static_cast<uint64_t>(info.st_size), nullptr, &r);
    ::close(fd);
    return r;
}

// Compresses first, because the flip needs packed bytes to work on. XOR with a non-zero value is
// sure to change the middle byte; the data must not pack to nothing.
ZipMember Damaged(ZipMember m) {
    Compress(m);
    m.compressed[m.compressed.size() / 2] ^= 0x5A;
    return m;
}

TEST(ZipPack, ListsAsTheDesktopReaderDoes) {
    const ScratchDirectory scratch;
    const std::string art = ArtLikeBytes(20000, 3), small = ArtLikeBytes(700, 4), large = ArtLikeBytes(300000, 6);
    std::string noise(70000, '\0');  // deflated in stored blocks
    // Keeps bits 13 to 20 of each product, so neighbouring bytes look unrelated: index 0 gives
    // 0x00, index 1 gives 0xBB. A stored block holds at most 65535 bytes, so 70000 need more than
    // one.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The 1 is bit 0 of a ZIP member's flags, which marks it encrypted.
    ZipMember encrypted = Compressed("LOCKED.ANS", 0, 1, small);
    ZipMember link = Compressed("LINK.ANS", 0, 0, "A.ANS");
    // Octal: 0120000 is the symbolic link type, 0777 its permissions. The member's data is the
    // link's target.
    link.unixMode = 0120777;
    const struct {
        // Shown on failure, and also a switch: a text starting with "damaged" turns on the extra
        // check in the loop, which expects a member BAD.ANS.
        const char* what;
        std::vector<ZipMember> members;
    } cases[] = {
        {"stored, deflated and every legacy method side by side",
         {Compressed("A.ANS", 0, 0, art), Compressed("B.ANS", 8, 0, art), Compressed("C.ANS", 1, 0, art),
          Compressed("D.ANS", 2, 0, small), Compressed("E.ANS", 5, 0, art), Compressed("F.ANS", 6, 6, art),
          Compressed("EMPTY.ANS", 8, 0, ""), Compressed("NOISE.BIN", 8, 0, noise), Compressed("BIG.ANS", 8, 0, large),
          Compressed("TINY.ANS", 8, 0, "x")}},
        {"one folder at the top", {Compressed("PACK/", 0, 0, ""), Compressed("PACK/A.ANS", 8, 0, art),
                                   Compressed("PACK/DEEP/B.ANS", 0, 0, small)}},
        {"a folder beside files", {Compressed("A.ANS", 8, 0, art), Compressed("SUB/B.ANS", 0, 0, small)}},
        {"damaged deflated data", {Damaged(Compressed("BAD.ANS", 8, 0, art)), Compressed("GOOD.ANS", 8, 0, small)}},
        {"damaged imploded data", {Damaged(Compressed("BAD.ANS", 6, 2, art)), Compressed("GOOD.ANS", 0, 0, small)}},
        {"unsafe names, a link, an encrypted member and a name twice",
         {Compressed("../UP.ANS", 0, 0, small), Compressed("/ABS.ANS", 0, 0, small), link, encrypted,
          Compressed("A.ANS", 0, 0, small), Compressed("a.ans", 8, 0, art), Compressed("A.ANS", 8, 0, art)}},
        {"no members", {}},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file. The readers get a bare name, so the scratch
        // directory has to be the working directory.
        scratch.write("pack.zip", ZipArchive(c.members));
        const std::string own = Listing(OwnReaders("pack.zip"));
        EXPECT_EQ(own, Listing(Libarchive("pack.zip"))) << c.what;
        EXPECT_EQ(own, Listing(ArtPack::Open("pack.zip"))) << c.what;
        if (std::string(c.what).rfind("damaged", 0) == 0) {
            // Equal listings would also come from readers that all kept the damaged member, so its
            // absence is checked by itself. The leading line break ties the match to a whole line.
            EXPECT_NE(own.find("\nleft out BAD.ANS\n"), std::string::npos) << own;
        }
    }
    // Made by Info-ZIP's zip: its extra fields and data descriptors.
    scratch.write("ART.ANS", art);
    scratch.write("NOTE.TXT", small);
    // The first call stores ART.ANS, the second adds NOTE.TXT at the highest compression level, so
    // one archive can hold both methods.
    ASSERT_EQ(std::system("zip -q -0 made.zip ART.ANS && zip -q -9 made.zip NOTE.TXT"), 0);
    EXPECT_EQ(Listing(OwnReaders("made.zip")), Listing(Libarchive("made.zip")));
    EXPECT_EQ(Listing(OwnReaders("made.zip")), Listing(ArtPack::Open("made.zip")));
    // Guards against readers that agree only because they all refuse; rfind from position 0 tests
    // the beginning alone.
    EXPECT_EQ(Listing(OwnReaders("made.zip")).rfind("opened\nART.ANS", 0), 0u) << Listing(OwnReaders("made.zip"));
    // A method only libarchive has: the pack goes to it whole.
    ASSERT_EQ(std::system("zip -q -Z bzip2 bzip2.zip ART.ANS NOTE.TXT"), 0);
    EXPECT_EQ(Listing(ArtPack::Open("bzip2.zip")), Listing(Libarchive("bzip2.zip")));
    EXPECT_EQ(Listing(ArtPack::Open("bzip2.zip")).rfind("opened\nART.ANS", 0), 0u) << Listing(ArtPack::Open("bzip2.zip"));
}

TEST(ZipPack, TellsWhatIsNoZip) {
    const ScratchDirectory scratch;
    // A local header's signature with no end record behind it: enough to count as a ZIP, so it is
    // refused rather than called no archive.
    scratch.write("art.zip", "PK\x03\x04 not really a ZIP at all");
    EXPECT_EQ(OwnReaders("art.zip").outcome, ArtPack::Outcome::Refused);
    scratch.write("plain.ans", ArtLikeBytes(3000, 5));
    EXPECT_EQ(OwnReaders("plain.ans").outcome, ArtPack::Outcome::NotArchive);
}

TEST(ZipPack, DataBeforeTheArchiveIsPassedOnlyWhereTheMembersAre) {
    const ScratchDirectory scratch;
    const std::string zip = ZipArchive({Compressed("A.ANS", 8, 0, ArtLikeBytes(900, 7))});
    // A self-extractor's stub before a ZIP whose offsets were not moved.
    scratch.write("sfx.zip", std::string("MZ stub of a self-extractor") + zip);
    // The stub is 27 bytes long, so every recorded offset is 27 too small, and the member must
    // still come out with its 900 bytes.
    EXPECT_EQ(Listing(OwnReaders("sfx.zip")).rfind("opened\nA.ANS 900", 0), 0u) << Listing(OwnReaders("sfx.zip"));
    // The same bytes inside the directory's place instead: no member is where
    // the offsets would then point.
    std::string shifted = zip;
    // Searched from the back, since the end record closes the archive. Byte 16 of it is the lowest
    // byte of the central directory's offset.
    const size_t end = shifted.rfind("PK\x05\x06");
    // If that byte is 5 or more, the directory now lies 5 bytes beyond its recorded place, as if 5
    // bytes stood before the archive. The member still starts at 0, not at 5.
    shifted[end + 16] = static_cast<char>(shifted[end + 16] - 5);
    scratch.write("shifted.zip", shifted);
    const ArtPack::Result r = OwnReaders("shifted.zip");
    EXPECT_EQ(r.outcome, ArtPack::Outcome::Refused);
    // The text tells this refusal from others with the same outcome, and must match word for word.
    EXPECT_EQ(r.error, "corrupt archive: its central directory is not where its end record says");
}

}  // namespace
