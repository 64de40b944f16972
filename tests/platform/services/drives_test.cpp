// The drives DOS sees: a folder and an art pack holding the same files answer
// alike for the listing, the opening, the reading and the sizes, and each
// refuses what it does not hold with DOS's error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/services/drives/folder_drive.h"
#include "platform/services/drives/pack_drive.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::ScratchDirectory;

namespace {

std::string ReadAll(DriveFile& file, size_t piece) {
    std::string bytes;
    std::vector<uint8_t> buffer(piece);
    for (;;) {
        const DriveFile::Read got = file.read(buffer.data(), buffer.size());
        EXPECT_EQ(got.dosError, 0);
        if (got.count == 0) return bytes;
        bytes.append(buffer.begin(), buffer.begin() + static_cast<long>(got.count));
    }
}

}  // namespace

TEST(Drives, AFolderAndAPackOfTheSameFilesAnswerAlike) {
    ScratchDirectory dir;
    std::filesystem::create_directories("art/FOLDER.ANS");
    dir.write("art/LOGO.ANS", "\x1b[1;31mlogo, longer than a read's piece");
    dir.write("art/a long name.ans", "long");
    dir.write("art/.hidden.ans", "h");
    ASSERT_EQ(std::system("cd art && zip -q ../pack.zip LOGO.ANS 'a long name.ans' .hidden.ans"), 0);
    const ArtPack::Result opened = ArtPack::Open("pack.zip");
    ASSERT_EQ(opened.outcome, ArtPack::Outcome::Opened) << opened.error;
    const FolderDrive folder("art");
    const PackDrive pack(opened.pack, "pack.zip");
    for (const DosDrive* drive : {static_cast<const DosDrive*>(&folder), static_cast<const DosDrive*>(&pack)}) {
        SCOPED_TRACE(drive->isPack() ? "pack" : "folder");
        std::vector<std::string> names = drive->fileNames().value();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"LOGO.ANS", "a long name.ans"}));
        DosDrive::Opening logo = drive->open("LOGO.ANS");
        ASSERT_TRUE(logo.file);
        EXPECT_EQ(ReadAll(*logo.file, 5), "\x1b[1;31mlogo, longer than a read's piece");
        EXPECT_EQ(drive->fileSize("a long name.ans"), 4u);
        EXPECT_EQ(drive->fileSize("NONE.ANS"), std::nullopt);
        struct Refused {
            const char* name;
            int dosError;
        };
        // A directory in a file's place is no file to read.
        for (const Refused& r : {Refused{"NONE.ANS", 2}, Refused{"sub/LOGO.ANS", 3},
                                 Refused{"FOLDER.ANS", drive->isPack() ? 2 : 5}}) {
            const DosDrive::Opening opening = drive->open(r.name);
            EXPECT_FALSE(opening.file) << r.name;
            EXPECT_EQ(opening.dosError, r.dosError) << r.name;
        }
    }
    EXPECT_EQ(folder.label(), "art");
    EXPECT_EQ(pack.label(), "pack.zip");
    // A read-only pack writes where the process works; a folder in itself.
    EXPECT_EQ(pack.pathOnDisk("APPLY.TXT"), "APPLY.TXT");
    EXPECT_EQ(folder.pathOnDisk("APPLY.TXT"), "art/APPLY.TXT");
}
