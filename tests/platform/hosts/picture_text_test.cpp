/*
 * Checks how PictureTextsOf turns a SAUCE record into the keyword and text pairs stored in a PNG.
 * Each result is flattened to plain string pairs and compared as a whole, so the order of the
 * entries is fixed too.
 */
#include "platform/hosts/picture_text.h"

#include <gtest/gtest.h>

namespace {

using platform::PngText;

// Standard pairs can be compared and printed by gtest without any operators on PngText.
std::vector<std::pair<std::string, std::string>> pairs(const std::vector<PngText>& text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const PngText& t : text) out.emplace_back(t.key, t.text);
    return out;
}

TEST(PictureText, TheRecordAsThePngsKeywordsWithWhatItLeavesEmptyLeftOut) {
    platform::SauceRecord full;
    full.title = "Café";
    full.author = "artist";
    full.group = "group";
    full.date = "19961231";
    // The empty line in the middle is kept, as "first\n\nthird": only fields that are empty as a
    // whole are left out.
    full.comments = {"first", "", "third"};
    EXPECT_EQ(pairs(platform::PictureTextsOf(full, "ansiview 1.0.0")),
              (std::vector<std::pair<std::string, std::string>>{{"Title", "Café"},
                                                                {"Author", "artist"},
                                                                {"Copyright", "© 1996 group"},
                                                                {"Comment", "first\n\nthird"},
                                                                {"Creation Time", "31 Dec 1996"},
                                                                {"Software", "ansiview 1.0.0"}}));
    platform::SauceRecord groupOnly;
    groupOnly.group = "group";
    EXPECT_EQ(pairs(platform::PictureTextsOf(groupOnly, "ansiview")),
              (std::vector<std::pair<std::string, std::string>>{{"Copyright", "© group"}, {"Software", "ansiview"}}));
    // A record that says nothing, and no record, leave the picture as it is.
    EXPECT_TRUE(platform::PictureTextsOf(platform::SauceRecord{}, "ansiview").empty());
    EXPECT_TRUE(platform::PictureTextsOf(std::nullopt, "ansiview").empty());
}

}  // namespace
