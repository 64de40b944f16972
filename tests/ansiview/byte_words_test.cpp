// Words of eight art bytes: every byte value at every place is found, or
// passed over, as a byte-by-byte test would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

TEST(ByteWords, APrintedRunEndsAtItsFirstControlCodeOrTheTextsEnd) {
    for (int length = 0; length <= 40; ++length) {
        for (int value = 0; value < 256; ++value) {
            // `length` printed characters, then `value`, then more of them.
            std::string text(static_cast<size_t>(length), 'A');
            text += static_cast<char>(value);
            text += "BCDEFGHIJKLMNOPQRSTU";
            const size_t expected = value < 32 ? static_cast<size_t>(length) : text.size();
            ASSERT_EQ(PrintedRunLength(text, 0), expected) << "value " << value << " after " << length;
            if (length > 0) {
                ASSERT_EQ(PrintedRunLength(text, 1), expected) << "value " << value << " after " << length;
            }
        }
    }
    EXPECT_EQ(PrintedRunLength("", 0), 0u);
    EXPECT_EQ(PrintedRunLength("\x1b[0m", 0), 0u);
    EXPECT_EQ(PrintedRunLength("ab\r\n", 1), 2u);
}
