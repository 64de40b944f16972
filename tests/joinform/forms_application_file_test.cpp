// APPLY.TXT as whole application runs write it: the exact bytes, the
// sections and their order, answers as typed, and when the file is started.
#include <gtest/gtest.h>

#include <numeric>

#include "tests/joinform/forms_support.h"

using namespace forms_testing;
using testing_support::ScratchDirectory;

namespace {

const std::vector<std::string> kGeneralSection = {
    "",
    "[GENERAL INFO]",
    "",
    "Handle    : ",
    "REAL Name : ",
    "Age       : ",
    "Voice #   : ",
    "Address   : ",
    "City/State: ",
    "Country   : ",
    "Years BBSing : ",
    "3 References : 1. ",
    "               2. ",
    "               3. ",
    "3 Boards you frequent :",
    "               1. ",
    "               2. ",
    "               3. ",
};

const std::vector<std::string> kArtistSection = {
    "",
    "",
    "[ANSI/VGA Artist Application]",
    "",
    "Which position are you applying for ANSI/VGA?",
    "   : ",
    "How long have you been drawing ANSI/VGA?",
    "   : ",
    "What software do you use to draw?",
    "   : ",
    "Past/Present Affils",
    "   : ",
    "How many can you draw in 1 month?",
    "   : ",
    "How long approx. does it take you to draw one?",
    "   : ",
    "Please rate your work [1-10] (1=worst)",
    "   : ",
};

const std::vector<std::string> kProgrammerSection = {
    "",
    "",
    "[Programmer/Coder Application]",
    "",
    "How long have you been programming?",
    "   : ",
    "What languages do you know?",
    "   : ",
    "Past/Present Affils",
    "   : ",
    "How many programs can you do in 1 month?",
    "   : ",
    "How long approx. does it take you to make a program?",
    "   : ",
    "Please rate your work [1-10] (1=worst)",
    "   : ",
};

const std::vector<std::string> kParagraphSection = {
    "",
    "",
    "Please write a short paragraph on why you want to be",
    "whatever you are applying for, and what would you do if",
    "you were accepted. (use as many lines as you please)",
    "",
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ",
};

std::string Joined(std::initializer_list<const std::vector<std::string>*> sections) {
    std::string bytes;
    for (const auto* section : sections)
        for (const std::string& line : *section) bytes += line + "\r\n";
    return bytes;
}

// The index of the line that starts each section, by its header.
std::vector<std::string> Headers(const std::vector<std::string>& lines) {
    std::vector<std::string> headers;
    for (const std::string& line : lines)
        if (line.starts_with("[") || line.starts_with("Please write")) headers.push_back(line);
    return headers;
}

}  // namespace

TEST(ApplicationFile, ArtistAndProgrammerWithEmptyAnswersGiveTheListedBytes) {
    ScratchDirectory dir;
    const auto result = RunJoinform(ApplyWith({1, 3}) + EmptyPage(kGeneralFields) + EmptyPage(kArtistFields) +
                                    EmptyPage(kProgrammerFields) + EmptyPage(kParagraphLines) + "key Enter\n");
    EXPECT_EQ(result.status, 124) << "back in the menu, waiting";
    const std::string bytes = dir.read("APPLY.TXT");
    EXPECT_EQ(bytes, Joined({&kGeneralSection, &kArtistSection, &kProgrammerSection, &kParagraphSection}));
    EXPECT_EQ(CrLfLines(bytes).size(), 68u);
}

TEST(ApplicationFile, EachSectionHasItsSizeAndTheyFollowTheMenuOrder) {
    struct Case {
        std::initializer_list<int> ticked;  // in the order ticked
        std::string pages;                  // the position pages, left empty
        size_t lines, bytes;
        std::vector<std::string> headers;
    };
    const std::string paragraph = "Please write a short paragraph on why you want to be";
    const Case cases[] = {
        {{1}, EmptyPage(kArtistFields), 18 + 18 + 16, 280 + 354 + 221,
         {"[GENERAL INFO]", "[ANSI/VGA Artist Application]", paragraph}},
        {{2}, EmptyPage(kMusicFields), 18 + 16 + 16, 280 + 311 + 221,
         {"[GENERAL INFO]", "[MUSiC Application]", paragraph}},
        {{3}, EmptyPage(kProgrammerFields), 18 + 16 + 16, 280 + 303 + 221,
         {"[GENERAL INFO]", "[Programmer/Coder Application]", paragraph}},
        {{4}, EmptyPage(kDistroFields), 18 + 15 + 16, 280 + 244 + 221,
         {"[GENERAL INFO]", "[DiSTRO/MEMBER/HQ Application]", paragraph}},
        {{4, 2, 3, 1},
         EmptyPage(kArtistFields) + EmptyPage(kMusicFields) + EmptyPage(kProgrammerFields) + EmptyPage(kDistroFields),
         99, 280 + 354 + 311 + 303 + 244 + 221,
         {"[GENERAL INFO]", "[ANSI/VGA Artist Application]", "[MUSiC Application]", "[Programmer/Coder Application]",
          "[DiSTRO/MEMBER/HQ Application]", paragraph}},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        const auto result = RunJoinform(ApplyWith(c.ticked) + EmptyPage(kGeneralFields) + c.pages +
                                        EmptyPage(kParagraphLines) + "key Enter\n");
        const std::string bytes = dir.read("APPLY.TXT");
        const auto lines = CrLfLines(bytes);
        SCOPED_TRACE(c.headers[1]);
        EXPECT_EQ(result.status, 124);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(bytes.size(), c.bytes);
        EXPECT_EQ(Headers(lines), c.headers);
    }
}

TEST(ApplicationFile, TheDistroSectionKeepsItsOwnLabels) {
    ScratchDirectory dir;
    RunJoinform(ApplyWith({4}) + EmptyPage(kGeneralFields) +
                Answers({"b1", "n2", "p3", "h4", "m5", "s6", "a7", "e8", "u9", "DiSTRO"}) +
                EmptyPage(kParagraphLines) + "key Enter\n");
    const auto lines = CrLfLines(dir.read("APPLY.TXT"));
    ASSERT_EQ(lines.size(), 18u + 15u + 16u);
    const std::vector<std::string> distro(lines.begin() + 18, lines.begin() + 33);
    EXPECT_EQ(distro, (std::vector<std::string>{"", "", "[DiSTRO/MEMBER/HQ Application]", "",
                                                "Name of your BBS : b1", "Number : n2", "Nup : p3",
                                                "Size of your HD(s) : h4", "Modem Speed/Type : m5", "BBS Software : s6",
                                                "Past/Present Affils :a7", "Nets : e8", "Users : u9",
                                                "Which position are you applying for? DiSTRO/MEMBER/HQ?",
                                                "   : DiSTRO"}));
}

TEST(ApplicationFile, AnswersAreWrittenExactlyAsTyped) {
    ScratchDirectory dir;
    const std::string full58(58, 'W');
    const std::string full80 = "0123456789" + std::string(60, 'x') + "abcdefghi~";
    std::vector<std::string> general(kGeneralFields, "");
    general[0] = "   ";                  // only blanks
    general[1] = full58 + "Z";          // the 59th character is refused
    general[2] = " a  b ";              // inner and outer blanks
    general[13] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}";
    std::vector<std::string> distro(kDistroFields, "");
    distro[3] = full58;                 // runs past the narrow frame, still kept
    distro[6] = full58;
    std::vector<std::string> paragraph(kParagraphLines, "");
    paragraph[0] = full80 + "!";        // the 81st character is refused
    paragraph[9] = "  last";
    RunJoinform(ApplyWith({4}) + Answers(general) + Answers(distro) + Answers(paragraph) + "key Enter\n");

    const auto lines = CrLfLines(dir.read("APPLY.TXT"));
    ASSERT_EQ(lines.size(), 18u + 15u + 16u);
    EXPECT_EQ(lines[3], "Handle    :    ");
    EXPECT_EQ(lines[4], "REAL Name : " + full58);
    EXPECT_EQ(lines[5], "Age       :  a  b ");
    EXPECT_EQ(lines[17], "               3. !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}");
    EXPECT_EQ(lines[18 + 7], "Size of your HD(s) : " + full58);
    EXPECT_EQ(lines[18 + 7].size(), 79u);
    EXPECT_EQ(lines[18 + 10], "Past/Present Affils :" + full58);
    EXPECT_EQ(lines[18 + 10].size(), 79u);
    EXPECT_EQ(lines[33 + 6], "   " + full80);
    EXPECT_EQ(lines[33 + 6].size(), 83u);
    EXPECT_EQ(lines[33 + 15], "     last");
    for (int k = 1; k < 9; ++k) EXPECT_EQ(lines[33 + 6 + k], "   ") << "empty paragraph line " << k + 1;
}

TEST(ApplicationFile, AnEarlierFileIsReplacedOnlyWhenTheFirstPageIsLeft) {
    const std::string earlier(5000, 'o');
    const std::string untilCont = ApplyWith({1}) + "type Handle\n" + Enters(kGeneralFields);  // on CONTINUE
    {
        ScratchDirectory dir;
        dir.write("APPLY.TXT", earlier);
        EXPECT_EQ(RunJoinform(untilCont).status, 124) << "stopped from outside on the first page";
        EXPECT_EQ(dir.read("APPLY.TXT"), earlier);
    }
    {
        ScratchDirectory dir;
        dir.write("APPLY.TXT", earlier);
        EXPECT_EQ(RunJoinform(untilCont + ContinueKey("Enter") + "type on the artist page\n").status, 124);
        const auto lines = CrLfLines(dir.read("APPLY.TXT"));
        ASSERT_EQ(lines.size(), 18u) << "the first section alone, nothing left of the earlier file";
        EXPECT_EQ(lines[3], "Handle    : Handle");
    }
}

TEST(ApplicationFile, ASecondRunFromTheMenuStartsTheFileAgain) {
    ScratchDirectory dir;
    const std::string firstRun = EmptyPage(kGeneralFields) + Page(kArtistFields, {"first"}) +
                                 EmptyPage(kParagraphLines) + "key Enter\n";
    // The menu keeps its ticks and its current item, APPLY, after a run.
    const std::string secondRun = Page(kGeneralFields, {"second"}) + EmptyPage(kArtistFields) +
                                  EmptyPage(kParagraphLines) + "key Enter\n";
    EXPECT_EQ(RunJoinform(ApplyWith({1}) + firstRun + "key Enter\n" + secondRun).status, 124);
    const auto lines = CrLfLines(dir.read("APPLY.TXT"));
    ASSERT_EQ(lines.size(), 18u + 18u + 16u) << "one application, not two";
    EXPECT_EQ(lines[3], "Handle    : second");
    EXPECT_EQ(lines[18 + 5], "   : ") << "the artist page starts empty again";
}
