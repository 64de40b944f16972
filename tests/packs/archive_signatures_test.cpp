// Archives told from art by their first bytes, before any archive library is
// asked: every archive the system's tools make may be one, and art never is,
// so that a plain art file opens without the pack library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "packs/archive_signatures.h"
#include "packs/art_pack.h"
#include "support/legacy_zip.h"
#include "support/test_support.h"

using namespace platform;
using namespace testing_support;

namespace {

bool MayBe(const std::string& bytes) {
    MemoryBytes memory(bytes);
    return MayBeArchive(memory);
}

std::string FileBytesOf(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(ArchiveSignatures, EveryArchiveOfTheSystemsToolsMayBeOneAndArtIsNone) {
    const ScratchDirectory scratch;
    scratch.write("A.ANS", ArtLikeBytes(3000, 9));
    const struct {
        const char* made;
        const char* command;
        bool pack = true;  // else a compressed file, no archive inside
    } archives[] = {
        {"pack.tar", "tar cf pack.tar A.ANS"},
        {"old.tar", "tar --format=v7 -cf old.tar A.ANS"},
        // Compressed with Python's own modules, which need no other tools.
        {"pack.tar.gz", "python3 -c \"import tarfile; t = tarfile.open('pack.tar.gz', 'w:gz'); t.add('A.ANS'); t.close()\""},
        {"pack.tar.bz2", "python3 -c \"import tarfile; t = tarfile.open('pack.tar.bz2', 'w:bz2'); t.add('A.ANS'); t.close()\""},
        {"pack.tar.xz", "python3 -c \"import tarfile; t = tarfile.open('pack.tar.xz', 'w:xz'); t.add('A.ANS'); t.close()\""},
        {"A.ANS.lzma", "python3 -c \"import lzma; open('A.ANS.lzma', 'wb').write(lzma.compress(open('A.ANS', 'rb').read(), "
                       "format=lzma.FORMAT_ALONE))\"", false},
        {"pack.7z", "7z a -bd -bso0 pack.7z A.ANS"},
        {"pack.lzh", "lha -aq pack.lzh A.ANS"},
        {"pack.zip", "zip -q pack.zip A.ANS"},
        {"sfx.zip", "head -c 3000 /dev/urandom | tr -d 'PM' > sfx.zip && zip -q pack.zip A.ANS && cat pack.zip >> sfx.zip"},
    };
    for (const auto& a : archives) {
        ASSERT_EQ(std::system(a.command), 0) << a.command;
        EXPECT_TRUE(MayBe(FileBytesOf(a.made))) << a.made;
        if (a.pack) {
            EXPECT_EQ(ArtPack::Open(a.made).outcome, ArtPack::Outcome::Opened) << a.made;
        }
    }
    for (uint32_t seed = 1; seed <= 20; ++seed) EXPECT_FALSE(MayBe(ArtLikeBytes(5000, seed))) << seed;
    EXPECT_FALSE(MayBe("\x1b[2J\x1b[0;1;34;46mHello, world\r\n" + std::string(600, '\xb0')));
    EXPECT_FALSE(MayBe(std::string(700, ' ')));
    EXPECT_TRUE(MayBe("\x28\xB5\x2F\xFD" + std::string(60, 'x'))) << "a zstd frame";
    EXPECT_TRUE(MayBe("short")) << "too short to tell";
    EXPECT_TRUE(MayBe(std::string(1024, '\0'))) << "a tar's end blocks";
}

}  // namespace
