/*
 * Runs a table of byte strings through Escaped and PrintableBytes: both double a backslash and
 * write control bytes, DEL and NUL as hex, and they part only over UTF-8 letters.
 */
#include "packs/text/escaped.h"

#include <gtest/gtest.h>

namespace {

TEST(Escaped, OneFormForEveryMessageWithUtf8KeptOnlyWhenAsked) {
    struct Case {
        std::string bytes, escaped, keepingUtf8;
    };
    const Case cases[] = {
        {"PLAIN.ANS", "PLAIN.ANS", "PLAIN.ANS"},
        {"ESC\x1b[2J", "ESC\\x1b[2J", "ESC\\x1b[2J"},
        {"A\\B", "A\\\\B", "A\\\\B"},  // an escape is never ambiguous
        {"\x7f\x01", "\\x7f\\x01", "\\x7f\\x01"},
        {"\xc3\xa9t\xc3\xa9", "\\xc3\\xa9t\\xc3\\xa9", "\xc3\xa9t\xc3\xa9"},
        {std::string("N\0L", 3), "N\\x00L", "N\\x00L"},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the escaped form, which is plain ASCII.
        EXPECT_EQ(platform::Escaped(c.bytes), c.escaped) << c.escaped;
        EXPECT_EQ(platform::PrintableBytes(c.bytes), c.keepingUtf8) << c.escaped;
    }
}

}  // namespace
