// Viewing an art file end to end: the menu opens the only art file with
// Enter, in 80x25 text, 80x50 text or the 640x480 strips; the screen is read
// at the final wait, before the fade-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/devices/machine.h"
#include "platform/services/graphics_kernel.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::DelayObserver;
using testing_support::FailGraphicsDetection;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDirectory;
using testing_support::Snapshot;

namespace {

const std::string E = "\x1b";
const std::string kSeeAndLeave = "key Enter\nshot view\nkey Esc\nkey Esc\n";

enum Mode { Text25 = 1, Text50 = 2, Strips = 3 };

// "A.ANS" holding `art`, shown from the menu in `mode`; `script` opens it.
RunResult View(const std::string& art, Mode mode = Text25, const std::string& script = kSeeAndLeave,
               const RunOptions& options = {}) {
    ScratchDirectory dir;
    dir.write("A.ANS", art);
    std::string modeKeys;
    for (int i = 1; i < mode; ++i) modeKeys += "key s\n";
    return RunHeadless(ansiview::AnsiviewMain, modeKeys + script, options);
}

// The shot of a run that ended normally.
Snapshot Shot(const RunResult& run, const std::string& name = "view") {
    EXPECT_EQ(run.status, 0) << run.stderrText;
    const auto it = run.shots.find(name);
    EXPECT_NE(it, run.shots.end()) << "no shot " << name;
    return it == run.shots.end() ? Snapshot{} : it->second;
}

// Text row (from 1) of a text-mode shot, without trailing blanks.
std::string Row(const Snapshot& s, int row) {
    if (s.text.empty()) return "";
    std::string text;
    for (int col = 0; col < 80; ++col) text += static_cast<char>(s.text[(row - 1) * 80 + col] & 0xFF);
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}
uint8_t Attribute(const Snapshot& s, int column, int row) { return s.text[(row - 1) * 80 + column - 1] >> 8; }

std::string Lines(int count, const std::string& prefix = "L", const std::string& end = "\r\n") {
    std::string art;
    for (int i = 1; i <= count; ++i) art += prefix + std::to_string(i) + end;
    return art;
}

// Every dot of a 640x480 shot that is not attribute 0.
std::vector<std::pair<int, int>> LitDots(const Snapshot& s) {
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (s.dot(x, y) != 0) lit.emplace_back(x, y);
    return lit;
}

// The lit dot of a letter (folded to 175: middle-right) at a cursor column
// and row of a strip.
std::pair<int, int> LetterDot(int column, int row, int strip = 0) {
    return {160 * strip + 2 * column + 2, 3 * row + 1};
}

}  // namespace

// ---- Text modes ----------------------------------------------------------

TEST(TextView, TextBeforeAnyCursorSequenceStartsOnRow2) {
    const Snapshot s = Shot(View("AB"));
    EXPECT_EQ(s.mode, static_cast<int>(VideoMode::Text80x25));
    EXPECT_EQ(Row(s, 1), "");
    EXPECT_EQ(Row(s, 2), "AB");
    EXPECT_EQ(Attribute(s, 1, 2), 0x07);
}

TEST(TextView, ColoursAndPositionsPlaceCharacters) {
    const Snapshot s = Shot(View(E + "[5;10H" + E + "[1;31;44mR" + E + "[0mx"));
    EXPECT_EQ(Row(s, 5), std::string(9, ' ') + "Rx");
    EXPECT_EQ(Attribute(s, 10, 5), 0x1C) << "bright red on blue";
    EXPECT_EQ(Attribute(s, 11, 5), 0x07);
}

TEST(TextView, AnEightyColumnLineWithCrLfIsFollowedByAnEmptyLine) {
    const Snapshot s = Shot(View(std::string(80, 'X') + "\r\nY\r\n"));
    EXPECT_EQ(Row(s, 2), std::string(80, 'X'));
    EXPECT_EQ(Row(s, 3), "");
    EXPECT_EQ(Row(s, 4), "Y");
}

TEST(TextView, LfOnlyLineEndsRunTogetherWrappedAtEightyColumns) {
    const Snapshot s = Shot(View("AAA\nBBB\n" + std::string(50, 'C') + "\n" + std::string(50, 'D') + "\n"));
    EXPECT_EQ(Row(s, 2), "AAABBB" + std::string(50, 'C') + std::string(24, 'D'));
    EXPECT_EQ(Row(s, 3), std::string(26, 'D'));
}

TEST(TextView, LinesBelowTheBottomScrollTheScreen) {
    // Lines k = 1..30 start on row k + 1; lines 25..30 and the last line end
    // each scroll once, so line k ends on row k - 6.
    const Snapshot s = Shot(View(Lines(30)));
    EXPECT_EQ(Row(s, 1), "L7");
    EXPECT_EQ(Row(s, 24), "L30");
    EXPECT_EQ(Row(s, 25), "");
    EXPECT_EQ(Attribute(s, 1, 25), 0x00) << "the scrolled-in line is black";

    const Snapshot tall = Shot(View(Lines(60), Text50));
    EXPECT_EQ(tall.mode, static_cast<int>(VideoMode::Text80x50));
    EXPECT_EQ(Row(tall, 1), "L12");
    EXPECT_EQ(Row(tall, 49), "L60");
}

TEST(TextView, ACursorFarBelowTheScreenComesBackOneRowPerCharacter) {
    // Each character scrolls once; while the cursor is below the screen it
    // is written where the screen cursor stands after the scroll (the start
    // of the bottom line). The fifth is back on row 25, in its own column.
    const Snapshot s = Shot(View("top" + E + "[30;1HABCDE"));
    EXPECT_EQ(Row(s, 21), "A");
    EXPECT_EQ(Row(s, 24), "D");
    EXPECT_EQ(Row(s, 25), "    E");
    EXPECT_EQ(Row(s, 1), "") << "'top' scrolled away from row 2";
}

TEST(TextView, WritingIntoColumn80OfTheBottomLineScrollsAndTheViewerFollows) {
    const Snapshot s = Shot(View(E + "[25;80HQZ"));
    EXPECT_EQ(Row(s, 24), std::string(79, ' ') + "Q");
    EXPECT_EQ(Row(s, 25), "Z");
}

TEST(TextView, ClearScreenRestartsAtTheTop) {
    const Snapshot s = Shot(View("AAA\r\n" + E + "[2JBBB"));
    EXPECT_EQ(Row(s, 1), "BBB");
    EXPECT_EQ(Row(s, 2), "");
}

TEST(TextView, EqualsFiftyHSwitchesTo50Lines) {
    const Snapshot s = Shot(View("AAA" + E + "[=50hB\r\n" + Lines(40)));
    EXPECT_EQ(s.mode, static_cast<int>(VideoMode::Text80x50));
    EXPECT_EQ(Row(s, 1), "B");
    EXPECT_EQ(Row(s, 41), "L40");
}

TEST(TextView, NothingAfterASubIsShown) {
    const Snapshot s = Shot(View("AB\x1a\r\nHIDDEN " + E + "[2J"));
    EXPECT_EQ(Row(s, 2), "AB");
    EXPECT_EQ(Row(s, 3), "");
}

// ---- 640x480 strips ------------------------------------------------------

TEST(StripView, ALetterIsOneDotAndShapesFollowTheirPattern) {
    // Row 2, columns 1..7, bright yellow on blue.
    const Snapshot s = Shot(View(E + "[1;33;44mA\xDB\xB0\xDF\xDE \xDC", Strips));
    EXPECT_EQ(s.mode, static_cast<int>(VideoMode::Planar640x480));
    const char* cells[] = {"00 01 00", "11 11 11", "10 00 01", "11 00 00", "01 01 01", "00 00 00", "00 11 11"};
    for (int column = 1; column <= 7; ++column) {
        const std::string pattern = cells[column - 1];
        for (int j = 0; j < 6; ++j) {
            const int x = 2 * column + 1 + j % 2, y = 6 + j / 2;
            const bool lit = pattern[(j / 2) * 3 + j % 2] == '1';
            EXPECT_EQ(s.dot(x, y), lit ? 14 : 1) << "column " << column << " dot " << j;
        }
    }
    EXPECT_EQ(s.dot(2, 7), 0) << "nothing left of column 1";
    EXPECT_EQ(s.dot(17, 7), 0) << "nothing right of column 7";
}

TEST(StripView, Row159OpensTheNextStripAtCursorColumn0) {
    // CR-only line ends: lines 1..157 fill rows 2..158; line 158 opens
    // strip 2 on row 1, its first character at cursor column 0, one cell
    // left of the strip's column 1 (x 161..162).
    const Snapshot s = Shot(View(Lines(158, "A", "\r") + "Z", Strips));
    EXPECT_EQ(s.dot(LetterDot(1, 2).first, LetterDot(1, 2).second), 7);
    EXPECT_EQ(s.dot(4, 475), 7) << "line 157 on row 158, y 474..476";
    EXPECT_EQ(s.dot(LetterDot(0, 1, 1).first, LetterDot(0, 1, 1).second), 7) << "line 158 from column 0";
    EXPECT_EQ(s.dot(LetterDot(1, 2, 1).first, LetterDot(1, 2, 1).second), 7) << "the Z on row 2";
    for (auto [x, y] : LitDots(s)) EXPECT_LT(y, 477) << "no dot below row 158";

    // With CR LF the strip opens at the LF, which paints nothing: the line
    // then starts in column 1.
    const Snapshot crlf = Shot(View(Lines(158, "A"), Strips));
    EXPECT_EQ(crlf.dot(LetterDot(0, 1, 1).first, LetterDot(0, 1, 1).second), 0);
    EXPECT_EQ(crlf.dot(LetterDot(1, 1, 1).first, LetterDot(1, 1, 1).second), 7);
}

TEST(StripView, AFifthStripLiesBeyondTheScreen) {
    // 157 lines in the first strip, 158 in each further one.
    const int fourStrips = 157 + 3 * 158;
    const Snapshot four = Shot(View(Lines(fourStrips, "A"), Strips));
    const Snapshot five = Shot(View(Lines(fourStrips + 200, "A"), Strips));
    EXPECT_EQ(four.dot(LetterDot(1, 158, 3).first, LetterDot(1, 158, 3).second), 7) << "strip 4 is full";
    EXPECT_EQ(four.planar, five.planar) << "nothing of the fifth strip shows";
}

TEST(StripView, ClearScreenClearsButDrawingStaysInTheCurrentStrip) {
    const Snapshot s = Shot(View(Lines(200, "A") + E + "[2JB", Strips));
    const std::vector<std::pair<int, int>> only = {LetterDot(1, 1, 1)};
    EXPECT_EQ(LitDots(s), only);
}

TEST(StripView, NothingAfterASubIsShown) {
    const Snapshot s = Shot(View("AB\x1a" "CD\r\nEF", Strips));
    const std::vector<std::pair<int, int>> two = {LetterDot(1, 2), LetterDot(2, 2)};
    EXPECT_EQ(LitDots(s), two);
}

// ---- Every mode ------------------------------------------------------------

TEST(Viewing, CursorPositionsFarOffTheScreenAreSafe) {
    std::string art;
    for (const char* move : {"[-5;-5H", "[99;999H", "[999B", "[999A", "[999A", "[999A", "[-999C", "[999C",
                             "[$FFB", "[s", "[99;99H", "[u", "[D", "[D"})
        art += E + move + "\xDB\xB1 x" + std::string(90, 'W') + "\r\n";
    for (int i = 0; i < 40; ++i) art += E + "[999B" + E + "[999B" + E + "[999B" + "far";
    for (Mode mode : {Text25, Text50, Strips}) {
        SCOPED_TRACE(mode);
        const RunResult run = View(art, mode);
        EXPECT_EQ(run.status, 0) << run.stderrText;
        EXPECT_TRUE(run.shots.count("view"));
    }
}

// A key of the script comes once the program stands waiting, or a second of
// its clock after the previous command: read at 1000 characters a second, a
// thousand characters into the file.
// Random art of plain runs, line ends, colours, cursor moves (off the screen
// too) and control codes. `stripOpeners`: moves to row 159 and beyond,
// which in the 640x480 view open the next strip.
std::string RandomArt(uint32_t seed, size_t size, bool stripOpeners) {
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::string> pieces = {
        "\r\n", "\n", "\r", E + "[2J", E + "[s", E + "[u", E + "[1;33;44m", E + "[0;35m", E + "[25;70H",
        E + "[50;75H", E + "[-3;-9H", E + "[0;0H", E + "[9A", E + "[85C", E + "[200D", E + "[D", std::string(1, '\0'),
        "\x08", "\x07", "\x10", "\x1f",
    };
    if (stripOpeners) pieces.insert(pieces.end(), {E + "[99B", E + "[159;70H", E + "[158;1H"});
    std::string art;
    while (art.size() < size) {
        if (pick(3) == 0) art += pieces[pick(static_cast<int>(pieces.size()))];
        const int length = pick(4) == 0 ? 60 + pick(40) : 1 + pick(14);
        for (int i = 0; i < length; ++i) art += static_cast<char>(pick(2) ? 32 + pick(96) : 176 + pick(80));
    }
    return art;
}

// Unpaced, the viewer draws a run of plain characters in one go and counts
// their key polls together; paced, it takes them one at a time (a rate high
// enough never to sleep keeps the clock as unpaced). Both must leave every
// screen as the other does, and a key that the script types while the
// viewing is busy must stop both at the same character.
TEST(Viewing, RunsOfPlainCharactersDrawAsOneCharacterAtATime) {
    const std::string script =
        "key Enter\nkey a\nshot paused\nkey b\nkey c\nshot paused2\nkey d\nkey e\nshot paused3\nkey f\n"
        "shot end\nkey Esc\nkey Esc\n";
    // Each run also notes its clock at the end: the polls passed over must
    // have moved it as far as polls made.
    struct Viewed {
        RunResult run;
        uint64_t clock = 0;
    };
    const auto view = [](const std::string& art, Mode mode, const std::string& keys, bool paced) {
        Viewed v;
        RunOptions options;
        options.charactersPerSecond = paced ? 1000000000 : 0;
        options.after = [&v](Machine& pc) { v.clock = pc.clock.now(); };
        v.run = View(art, mode, keys, options);
        return v;
    };
    const auto screen = [](const Snapshot& s) {
        if (s.mode == static_cast<int>(VideoMode::Planar640x480)) return s.planar;
        const auto* cells = reinterpret_cast<const uint8_t*>(s.text.data());
        return std::vector<uint8_t>(cells, cells + 2 * s.text.size());
    };
    // Small files, ended before the script's second has passed: their last
    // screen still shows most of what they drew.
    std::vector<std::string> small = {
        "line\r\n" + E + "[D" + "ABCDEFGHIJKLMNOPQRSTUVWXYZ",      // from left of the window into it
        E + "[3;70H" + std::string(20, 'R'),                            // into column 80 and over
        E + "[3;70H" + E + "[20C" + "abcdef",                          // from beyond column 80
        E + "[25;75H" + "abcdefgh" + E + "[50;75H" + "ijklmnop",       // the bottom lines
        E + "[0;5H" + "above" + E + "[30;1H" + "ABCDEFGH",             // above and below the screen
        Lines(157, "A", "\r") + std::string(120, '\xB1'),             // a line that opens a strip
        Lines(480, "A", "\r") + std::string(79, '\xDB') + "\r" + E + "[65C" + std::string(20, '\xB1'),  // strip 4
    };
    for (uint32_t seed = 1; seed <= 20; ++seed) small.push_back(RandomArt(seed, 1500, seed % 2 == 0));
    small.push_back(RandomArt(7, 30000, true));
    for (Mode mode : {Text25, Text50, Strips}) {
        SCOPED_TRACE(mode);
        for (const std::string& art : small) {
            SCOPED_TRACE(art.substr(0, 40));
            const Viewed runs = view(art, mode, kSeeAndLeave, false), single = view(art, mode, kSeeAndLeave, true);
            EXPECT_EQ(screen(Shot(runs.run)), screen(Shot(single.run)));
            EXPECT_EQ(runs.clock, single.clock);
        }
        // A long one, paused by "a", "c" and "e", each a second after the
        // key before it.
        const std::string long_ = RandomArt(1994, 1000000, false);
        const Viewed runs = view(long_, mode, script, false), single = view(long_, mode, script, true);
        for (const char* name : {"paused", "paused2", "paused3", "end"})
            EXPECT_EQ(screen(Shot(runs.run, name)), screen(Shot(single.run, name))) << name;
        EXPECT_EQ(runs.clock, single.clock);
        EXPECT_NE(screen(Shot(runs.run, "paused3")), screen(Shot(runs.run, "end"))) << "paused before the end";
    }
}

// Paced, the characters come at the set rate, one at a time: a second into
// the viewing, about as many show as the rate says.
TEST(Viewing, APacedViewingShowsItsRateOfCharactersASecond) {
    RunOptions paced;
    paced.charactersPerSecond = 200;
    const Snapshot s = Shot(View(std::string(2000, 'A'), Text25, "key Enter\nkey a\nshot view\nkey Esc\nkey Esc\n", paced));
    int shown = 0;
    for (uint16_t cell : s.text) shown += (cell & 0xFF) == 'A';
    EXPECT_GE(shown, 190);
    EXPECT_LE(shown, 201);
}

TEST(Viewing, AnyKeyPausesTheNextResumesAndEscStopsWithoutTheFinalWait) {
    RunOptions paced;
    paced.charactersPerSecond = 1000;
    const std::string art = Lines(2000, "LINE ");
    const RunResult run = View(art, Text25,
                               "key Enter\nkey a\nshot paused\nwait 500\nshot still\nkey b\nkey Esc\n"
                               "shot menu\nkey Esc\n",
                               paced);
    const Snapshot paused = Shot(run, "paused");
    EXPECT_EQ(paused.text, Shot(run, "still").text) << "nothing read while paused";
    EXPECT_EQ(Row(paused, 1).rfind("LINE ", 0), 0u) << "a screen full of lines";
    EXPECT_EQ(Row(paused, 25).rfind("LINE ", 0), 0u) << "a screen full of lines";
    EXPECT_EQ(Shot(run, "menu").mode, static_cast<int>(VideoMode::Planar640x480)) << "no final wait after Esc";
}

TEST(Viewing, AnArrowKeyPausesAndResumesAtOnce) {
    RunOptions paced;
    paced.charactersPerSecond = 1000;
    const std::string art = Lines(2000, "LINE ");
    // The arrow is waiting when the viewing starts; "a" pauses a second later.
    const RunResult arrow = View(art, Text25, "key Enter Right\nkey a\nshot later\nkey Esc\nkey Esc\n", paced);
    const RunResult plain = View(art, Text25, "key Enter\nkey a\nshot later\nkey Esc\nkey Esc\n", paced);
    EXPECT_EQ(Shot(arrow, "later").text, Shot(plain, "later").text) << "the arrow cost no reading time";
}

TEST(Viewing, AnEmptyFileWaitsForAKeyThenFadesOutToTheMenu) {
    const RunResult run = View("", Text25, "key Enter\nshot view\nkey x\nshot menu\nkey Esc\n");
    EXPECT_EQ(Row(Shot(run), 2), "");
    EXPECT_EQ(Shot(run, "menu").mode, static_cast<int>(VideoMode::Planar640x480));
}

TEST(Viewing, TheEndFadesTheStandardColoursOutIn63Steps) {
    for (Mode mode : {Text25, Strips}) {
        SCOPED_TRACE(mode);
        std::vector<std::vector<Rgb>> steps;
        RunOptions options;
        options.before = [&](Machine& pc) {
            DelayObserver(pc) = [&](Machine& m) {
                std::vector<Rgb> colours;
                for (uint8_t reg : ansiview::AttributeMap) colours.push_back(m.dac.reg(reg));
                steps.push_back(colours);
            };
        };
        const RunResult run = View("X", mode, "key Enter\nshot view\nkey x\nshot menu\nkey Esc\n", options);
        EXPECT_EQ(run.status, 0);
        // Delays: the menu's fade-in (63) and grid (42), then the viewing's
        // fade-out (63).
        ASSERT_GE(steps.size(), 105u + 63u);
        auto down = [](int16_t v) { return static_cast<uint8_t>(v > 0 ? v - 1 : 0); };
        for (int i = 0; i < 16; ++i) {
            const ansiview::PaletteEntry& p = ansiview::StandardPalette[i];
            EXPECT_EQ(steps[105][i], (Rgb{down(p.r), down(p.g), down(p.b)})) << "attribute " << i;
            EXPECT_EQ(steps[105 + 62][i], (Rgb{})) << "attribute " << i;
        }
        EXPECT_EQ(steps[105 + 61][15], (Rgb{1, 1, 1})) << "white reaches black only at the last step";
    }
}

TEST(Viewing, TheMenuComesBackWithTheSameListAndHighlight) {
    ScratchDirectory dir;
    for (const char* name : {"A.ANS", "B.ANS", "C.ANS"}) dir.write(name, name);
    // The shot after an arrow may be taken while the menu throws away keys
    // typed after it: no key goes there.
    const RunResult run = RunHeadless(ansiview::AnsiviewMain,
                                      "key Down\nshot a\nkey Down\nshot b\nshot before\nkey Enter\nshot view\n"
                                      "key x\nshot after\nkey Esc\n");
    EXPECT_EQ(Row(Shot(run), 2), "C.ANS");
    EXPECT_EQ(Shot(run, "before").planar, Shot(run, "after").planar);
}

// ---- Failures --------------------------------------------------------------

TEST(Viewing, AGraphicsModeThatCannotBeEnteredIsReportedAndEndsAfterEnter) {
    auto failViewingInit = [](RunOptions& options) {
        // The menu's InitGraph has run when its fade-in starts.
        options.before = [](Machine& pc) {
            DelayObserver(pc) = [](Machine& m) {
                FailGraphicsDetection(m);
                DelayObserver(m) = nullptr;
            };
        };
    };
    RunOptions options;
    failViewingInit(options);
    const RunResult run = View("X", Strips, "key Enter\nshot error\nkey Enter\n", options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.stderrText, "Graphics Error:Graphics hardware not detected\n");
    EXPECT_EQ(Row(run.shots.at("error"), 1), "Graphics Error:Graphics hardware not detected");

    const RunResult waiting = View("X", Strips, "key Enter\nkey x\n", options);
    EXPECT_EQ(waiting.status, 124) << "only Enter ends the wait";
}

TEST(Viewing, AFileGoneAfterTheListWasBuiltEndsWithRuntimeError2) {
    ScratchDirectory dir;
    dir.write("A.ANS", "X");
    RunOptions options;
    options.before = [](Machine& pc) {
        DelayObserver(pc) = [](Machine& m) {
            std::filesystem::remove("A.ANS");
            DelayObserver(m) = nullptr;
        };
    };
    const RunResult run = RunHeadless(ansiview::AnsiviewMain, "key Enter\nkey Esc\n", options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.stderrText.rfind("Runtime error 2 at ", 0), 0u) << run.stderrText;
}

TEST(Viewing, AFileThatMayNotBeReadEndsWithRuntimeError5) {
    ScratchDirectory dir;
    dir.write("A.ANS", "X");
    RunOptions options;
    options.before = [](Machine& pc) {
        DelayObserver(pc) = [](Machine& m) {
            std::filesystem::remove("A.ANS");
            std::filesystem::create_directory("A.ANS");
            DelayObserver(m) = nullptr;
        };
    };
    const RunResult run = RunHeadless(ansiview::AnsiviewMain, "key Enter\nkey Esc\n", options);
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.stderrText.rfind("Runtime error 5 at ", 0), 0u) << run.stderrText;
}

TEST(TextView, LfEndsLinesOnlyWhenTheDirectorySaysSoAndLfOnlyFilesAreToldOfOnce) {
    struct Case {
        const char* what;
        std::string art;
        bool lfEndsLines;
        std::vector<std::string> rows;  // rows 2.. of the screen
    };
    const Case cases[] = {
        {"LF only, as on DOS: run together", "one\ntwo\n", false, {"onetwo", ""}},
        {"LF only, LF ending lines", "one\ntwo\n", true, {"one", "two", ""}},
        {"an empty line between", "one\n\ntwo", true, {"one", "", "two"}},
        {"CR LF: the LF after a CR does nothing", "one\r\ntwo\r\n", true, {"one", "two", ""}},
        {"CR alone still ends a line", "one\rtwo\n", true, {"one", "two", ""}},
        {"a NUL byte: no text, nothing said", std::string("one\ntwo\0\n", 9), false, {}},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.directory.lfEndsLines = c.lfEndsLines;
        // Shown twice: standard error is told once.
        const RunResult run = View(c.art, Text25, "key Enter\nshot view\nkey Esc\nkey Enter\nkey Esc\nkey Esc\n", options);
        const Snapshot s = Shot(run);
        for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(s, 2 + static_cast<int>(i)), c.rows[i]) << c.what;
        const bool lfOnly = c.art.find('\r') == std::string::npos && c.art.find('\0') == std::string::npos;
        const std::string told = lfOnly ? std::string("test: A.ANS has LF line ends and no CR: ") +
                                              (c.lfEndsLines ? "LF ends its lines (--lf)\n"
                                                             : "its lines run together, as on DOS (--lf ends them at LF)\n")
                                        : "";
        EXPECT_EQ(run.stderrText, told) << c.what;
    }
}
