// Names and record texts as they land in a page, a link, JSON and a web
// file name: outside bytes of any kind, the hostile ones included.
#include "ansiview/site/web_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(WebText, EveryFormEscapesWhatWouldBreakOut) {
    struct Case {
        std::string in, html, url, json;
    };
    const Case cases[] = {
        {"LOGO.ANS", "LOGO.ANS", "LOGO.ANS", "\"LOGO.ANS\""},
        {"<script>&\"'", "&lt;script&gt;&amp;&quot;&#39;", "%3Cscript%3E%26%22%27", "\"<script>&\\\"'\""},
        {"two words/..", "two words/..", "two%20words%2F..", "\"two words/..\""},
        {"\xC3\x9C" "bung", "\xC3\x9C" "bung", "%C3%9Cbung", "\"\xC3\x9C" "bung\""},
        // Not UTF-8 (a lone continuation, an overlong slash, a surrogate): the replacement.
        {"a\x80z", "a\xEF\xBF\xBDz", "a%80z", "\"a\xEF\xBF\xBDz\""},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "%C0%AF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "%ED%A0%80",
         "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        // Control characters: none in a page, escaped in JSON.
        {std::string("a\x1b[0m\0b", 7), "a\xEF\xBF\xBD[0m\xEF\xBF\xBD" "b", "a%1B%5B0m%00b", "\"a\\u001b[0m\\u0000b\""},
        {"back\\slash", "back\\slash", "back%5Cslash", "\"back\\\\slash\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlEscaped(c.in), c.html) << c.in;
        EXPECT_EQ(UrlEncoded(c.in), c.url) << c.in;
        EXPECT_EQ(JsonString(c.in), c.json) << c.in;
    }
}

TEST(WebText, NamesThatCannotBeWebFileNamesAreMadeSafe) {
    struct Case {
        std::string in, safe;
        bool already;
    };
    const Case cases[] = {
        {"LOGO.ANS", "LOGO.ANS", true},
        {"a-b_c.1.ans", "a-b_c.1.ans", true},
        {".htaccess", "_htaccess", false},
        {"a<b&c.ans", "a_b_c.ans", false},
        {"two words.ANS", "two_words.ANS", false},
        {"\xC3\x9C" "bung.ans", "__bung.ans", false},
        {"..", "_.", false},
        {"", "_", false},
        {std::string(120, 'x') + ".ANS", std::string(96, 'x') + ".ANS", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebFileName(c.in), c.already) << c.in;
        EXPECT_EQ(WebFileName(c.in), c.safe) << c.in;
        EXPECT_TRUE(IsWebFileName(WebFileName(c.in))) << c.in;
    }
}

}  // namespace
}  // namespace platform
