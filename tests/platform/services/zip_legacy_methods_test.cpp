// The legacy ZIP methods' decoders against Info-ZIP's unzip and 7-Zip: the
// test encoders' streams are first found right by both, then decoded here
// byte for byte as unzip gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/zip_explode.h"
#include "platform/services/zip_unreduce.h"
#include "platform/services/zip_unshrink.h"
#include "support/legacy_zip.h"
#include "support/test_support.h"

using namespace platform;
using namespace testing_support;

namespace {

struct Method {
    const char* what;
    uint16_t method, flags;
};

const Method kMethods[] = {
    {"shrunk", 1, 0},
    {"reduced, factor 1", 2, 0},
    {"reduced, factor 2", 3, 0},
    {"reduced, factor 3", 4, 0},
    {"reduced, factor 4", 5, 0},
    {"imploded, 4 KB, 2 trees", 6, 0},
    {"imploded, 8 KB, 2 trees", 6, kImplodeWindow8K},
    {"imploded, 4 KB, 3 trees", 6, kImplodeLiteralTree},
    {"imploded, 8 KB, 3 trees", 6, kImplodeWindow8K | kImplodeLiteralTree},
};

ZipDecoded Decode(const ZipMember& m) {
    if (m.method == 1) return Unshrink(m.compressed, m.data.size());
    if (m.method == 6) return Explode(m.compressed, m.data.size(), m.flags);
    return Unreduce(m.compressed, m.data.size(), m.method - 1);
}

void WriteFile(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

TEST(LegacyZipMethods, EveryMethodDecodesAsUnzipGivesIt) {
    ScratchDirectory dir;
    for (const Method& m : kMethods) {
        for (const size_t size : {size_t{0}, size_t{1}, size_t{37}, size_t{150000}}) {
            const std::string what = std::string(m.what) + ", " + std::to_string(size) + " bytes";
            const ZipMember member = Compressed("ART.ANS", m.method, m.flags, ArtLikeBytes(size, 7));
            WriteFile("pack.zip", ZipArchive({member}));
            if (m.method == 1 || m.method == 6) {
                int status = 0;
                CommandOutput("unzip -tqq pack.zip 2>&1", &status);
                ASSERT_EQ(status, 0) << what << ": unzip finds the test encoder wrong";
                CommandOutput("7z t pack.zip >/dev/null 2>&1", &status);
                ASSERT_EQ(status, 0) << what << ": 7-Zip finds the test encoder wrong";
                const std::string reference = CommandOutput("unzip -p pack.zip ART.ANS");
                ASSERT_EQ(reference, member.data) << what;
            }
            const ZipDecoded decoded = Decode(member);
            ASSERT_TRUE(decoded.ok()) << what << ": " << decoded.error;
            EXPECT_TRUE(decoded.bytes == member.data) << what;
        }
    }
}
