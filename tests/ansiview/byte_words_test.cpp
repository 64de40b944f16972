// Words of eight art bytes: every byte value at every place of a word is
// found, or passed over, as a byte-by-byte test would.
#include <gtest/gtest.h>

#include <cstring>

#include "ansiview/byte_words.h"

using namespace ansiview::byte_words;

TEST(ByteWords, TheFirstByteOutsideTheParametersIsFoundWhereverItIs) {
    for (int place = 0; place < 8; ++place) {
        for (int value = 0; value < 256; ++value) {
            // Parameter bytes before `place`, `value` there, any bytes after.
            char bytes[8];
            for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(i < place ? '0' + i : i == place ? value : 'm');
            const bool parameter = value >= 0x30 && value <= 0x3F;
            const unsigned expected = parameter ? (place == 7 ? 8u : static_cast<unsigned>(place) + 1) : place;
            ASSERT_EQ(FirstMarked(NotParameter(Load(bytes))), expected) << "value " << value << " at " << place;
        }
    }
    char parameters[8];
    std::memcpy(parameters, "0;1;34;4", 8);
    EXPECT_EQ(FirstMarked(NotParameter(Load(parameters))), 8u) << "a word of parameters only";
}
