// The escape interpreter: sequences read from an art file and the cursor,
// colour and screen state they leave, with every consequence of its loose
// reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/services/running_pc.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/text_screen.h"
#include "support/test_support.h"

using namespace platform;
using ansiview::ViewerState;
using testing_support::RunHeadless;
using testing_support::ScratchDirectory;

namespace {

struct State {
    int x = 10, y = 5;
    int fg = 3, bg = 5, bold = 0;
    int savedX = 0, savedY = 0;
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << "x " << s.x << " y " << s.y << " fg " << s.fg << " bg " << s.bg << " bold " << s.bold
               << " saved " << s.savedX << "," << s.savedY;
}

struct Outcome {
    State state;
    uint8_t lastChar = 0;
    bool tallText = false;
    int rows = 0;
    bool cleared = false;  // the marker put on the screen before is gone
    std::string sequenceText;
};

// In a running session: the file `name` read from `start` as a viewing loop
// would, every ESC handed to the interpreter; the state it leaves.
State InterpretFile(const std::string& name, const State& start) {
    ansiview::ViewerStateRecord& s = ViewerState();
    s.CursorX = static_cast<int16_t>(start.x);
    s.CursorY = static_cast<int16_t>(start.y);
    s.Foreground = static_cast<uint8_t>(start.fg);
    s.Background = static_cast<uint8_t>(start.bg);
    s.BoldOffset = static_cast<uint8_t>(start.bold);
    s.SavedX = static_cast<int16_t>(start.savedX);
    s.SavedY = static_cast<int16_t>(start.savedY);
    s.ArtFile.reset(name, 25000);
    while (!s.ArtFile.eof())
        if (s.ArtFile.read() == 27) ansiview::ReadEscape();
    s.ArtFile.close();
    return State{s.CursorX, s.CursorY, s.Foreground, s.Background, s.BoldOffset, s.SavedX, s.SavedY};
}

// Reads `art` as a viewing loop would, handing every ESC to the interpreter,
// on a text screen (or the 640x480 screen) that holds a marker character.
Outcome Interpret(const std::string& art, State start = {}, bool graphics = false) {
    ScratchDirectory dir;
    dir.write("T.ANS", art);
    Outcome out;
    const auto result = RunHeadless(
        [&] {
            ansiview::ResetViewerState();
            ansiview::ViewerStateRecord& s = ViewerState();
            s.GraphicsView = graphics;
            if (graphics) {
                InitGraph(9, 2, "");
                Pc().video.setDot(5, 5, 12);
            } else {
                TextMode(CO80);
                GotoXY(5, 5);
                WriteChar('#');
            }
            out.state = InterpretFile("T.ANS", start);
            out.lastChar = s.LastChar;
            out.tallText = s.TallText;
            out.rows = ScreenRows();
            out.cleared = graphics ? Pc().video.dot(5, 5) == 0 : (Pc().video.textCell(4, 4) & 0xFF) == ' ';
            out.sequenceText = s.SequenceText;
        },
        "");
    EXPECT_EQ(result.status, 0) << result.stderrText;
    return out;
}

const std::string E = "\x1b";

State With(State s, int x, int y) {
    s.x = x;
    s.y = y;
    return s;
}
State Colours(int fg, int bg, int bold, State s = {}) {
    s.fg = fg;
    s.bg = bg;
    s.bold = bold;
    return s;
}

struct Case {
    const char* what;
    std::string art;
    State start;
    State expected;
};

const State kStart{};
const State kHome = Colours(7, 0, 0, With(kStart, 0, 1));

const Case kCases[] = {
    // Colours.
    {"worked example: light blue on light grey", "[0;1;34;47m", kStart, Colours(9, 7, 8)},
    {"the foreground after ';' wins", "[31;34m", kStart, Colours(1, 5, 0)},
    {"only the first ';3' counts", "[1;31;33m", kStart, Colours(12, 5, 8)},
    {"bold stays on for later sequences", "[1m" + E + "[32m", kStart, Colours(10, 5, 8)},
    {"ESC[m changes nothing", "[m", Colours(11, 2, 8), Colours(11, 2, 8)},
    {"blink and reverse change nothing", "[5m" + E + "[7m", kStart, kStart},
    {"underline reads an empty digit", "[4m", kStart, kStart},
    {"'[1' inside a longer parameter sets bold", "[10m", kStart, Colours(11, 5, 8)},
    {"';0' resets, then bold", "[1;01m", Colours(2, 3, 0), Colours(15, 0, 8)},
    {"background from '[4'", "[44m", kStart, Colours(3, 1, 0)},
    {"background from ';4' wins", "[41;42m", kStart, Colours(3, 2, 0)},
    {"colour 8 and 9 have no entry", "[38m" + E + "[39m" + E + "[48m" + E + "[49m", kStart, kStart},
    {"a 0 parameter ends bold", "[0;32m", Colours(15, 1, 8), Colours(2, 0, 0)},
    {"bold is added to a new colour", "[33m", Colours(9, 1, 8), Colours(14, 1, 8)},
    {"parameters longer than a word", "[0;1;33;44;1;0;31m", kStart, Colours(14, 1, 8)},
    {"a final right after eight parameters", "[00000000m", kStart, Colours(7, 0, 0)},
    {"fifteen characters before the final", "[0;1;31;42;1;33m", kStart, Colours(12, 2, 8)},
    {"a letter among the parameters ends no sequence", "[1;3x;32m", kStart, Colours(11, 5, 8)},
    // Cursor moves, nothing clamped.
    {"ESC[10A from row 3", "[10A", With(kStart, 10, 3), With(kStart, 10, -7)},
    {"bare A", "[A", kStart, With(kStart, 10, 4)},
    {"bare B", "[B", kStart, With(kStart, 10, 6)},
    {"B by 999", "[999B", kStart, With(kStart, 10, 1004)},
    {"bare C at 80 gives 81", "[C", With(kStart, 80, 5), With(kStart, 81, 5)},
    {"ESC[5C at 78 wraps", "[5C", With(kStart, 78, 5), With(kStart, 2, 6)},
    {"a signed count moves back", "[-12C", With(kStart, 20, 5), With(kStart, 8, 5)},
    {"a hexadecimal count", "[$1FC", With(kStart, 0, 5), With(kStart, 31, 5)},
    {"leading spaces are skipped", "[ 5C", kStart, With(kStart, 15, 5)},
    {"a trailing space fails the number", "[5 C", kStart, kStart},
    {"ESC[D at the start of a line leaves -1", "[D", With(kStart, 0, 5), With(kStart, -1, 5)},
    {"ESC[3D at 2 gives 0", "[3D", With(kStart, 2, 5), With(kStart, 0, 5)},
    {"bare D", "[D", kStart, With(kStart, 9, 5)},
    {"save, move, restore", "[5;5H" + E + "[s" + E + "[10;10H" + E + "[u", kStart,
     State{4, 5, 3, 5, 0, 4, 5}},
    // Cursor position: rows from two characters.
    {"ESC[;H: row 1, column kept", "[;H", kStart, With(kStart, 10, 1)},
    {"ESC[H homes", "[H", kStart, With(kStart, 0, 1)},
    {"ESC[5H", "[5H", kStart, With(kStart, 0, 5)},
    {"ESC[5;10H", "[5;10H", kStart, With(kStart, 9, 5)},
    {"ESC[100;1H goes to row 10", "[100;1H", kStart, With(kStart, 0, 10)},
    {"ESC[12;40H", "[12;40H", kStart, With(kStart, 39, 12)},
    {"a row that does not read", "[x;7H", kStart, With(kStart, 6, 1)},
    {"a column that does not read", "[7;xH", kStart, With(kStart, 10, 7)},
    {"no ';': the second character alone", "[5xH", kStart, With(kStart, 0, 5)},
    {"no ';', nothing reads: row 0", "[xH", kStart, With(kStart, 0, 0)},
    {"f positions nothing", "[12;40f", kStart, kStart},
    {"K, l and p only end the sequence", "[2K" + E + "[?7l" + E + "[1p", kStart, kStart},
    // Clears.
    {"ESC[2J", "[2J", Colours(12, 3, 8), kHome},
    {"ESC[J", "[J", Colours(12, 3, 8), kHome},
    {"ESC[0J", "[0J", Colours(12, 3, 8), kHome},
    // The collection.
    {"ESC and anything but '[' show nothing and do nothing", "X" + E + "\r", kStart, kStart},
    {"control characters are collected", "[1\r;31m", kStart, Colours(12, 5, 8)},
    {"a sequence open at the end is dropped", "[1;31", kStart, kStart},
    {"a sequence open at a SUB is dropped, and nothing after the SUB is read", "[1;31\x1a" "m", kStart,
     kStart},
    {"the 255th character is kept", "[" + std::string(253, ';') + "1m", kStart, Colours(11, 5, 8)},
    {"characters beyond the 255th are dropped", "[" + std::string(254, ';') + "1m", kStart, kStart},
};

}  // namespace

TEST(EscapeInterpreter, SequencesLeaveTheirState) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Outcome out = Interpret(E + c.art, c.start);
        EXPECT_EQ(out.state, c.expected);
    }
}

// The file is read through a 25,000-character buffer: a sequence that the
// buffer's end cuts anywhere reads as one that lies whole in it.
TEST(EscapeInterpreter, ASequenceCutByTheBufferEndReadsTheSame) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Outcome whole = Interpret(E + c.art, c.start);
        for (size_t before : {1, 2, 3, 5, 9}) {
            SCOPED_TRACE(before);
            const Outcome cut = Interpret(std::string(25000 - before, 'x') + E + c.art, c.start);
            EXPECT_EQ(cut.state, whole.state);
            EXPECT_EQ(cut.lastChar, whole.lastChar);
            EXPECT_EQ(cut.sequenceText, whole.sequenceText);
        }
    }
}

TEST(EscapeInterpreter, ClearsClearTheScreenOfTheCurrentKind) {
    EXPECT_TRUE(Interpret(E + "[2J").cleared);
    EXPECT_TRUE(Interpret(E + "[2J", {}, true).cleared) << "the 640x480 screen";
    EXPECT_FALSE(Interpret(E + "[2K").cleared);
    EXPECT_FALSE(Interpret(E + "[2K", {}, true).cleared);
}

TEST(EscapeInterpreter, EqualsSignHSwitchesTheTextLinesAndClears) {
    const Outcome tall = Interpret(E + "[=50h", Colours(12, 3, 8));
    EXPECT_TRUE(tall.tallText);
    EXPECT_EQ(tall.rows, 50);
    EXPECT_TRUE(tall.cleared);
    EXPECT_EQ(tall.state, Colours(12, 3, 8, With(kStart, 0, 1))) << "colours are not reset";
    EXPECT_EQ(Interpret(E + "[=43h").rows, 50) << "43 lines on EGA, 50 on VGA";

    const Outcome back = Interpret(E + "[=50h" + E + "[=3h");
    EXPECT_FALSE(back.tallText);
    EXPECT_EQ(back.rows, 25);

    const Outcome graphics = Interpret(E + "[=50h", {}, true);
    EXPECT_TRUE(graphics.tallText);
    EXPECT_TRUE(graphics.cleared) << "a graphics mode only clears";
    EXPECT_EQ(graphics.state, With(kStart, 0, 1));

    for (const char* other : {"[?7h", "[7h", "[1;=50h"}) {
        SCOPED_TRACE(other);
        const Outcome out = Interpret(E + other);
        EXPECT_FALSE(out.cleared);
        EXPECT_EQ(out.rows, 25);
        EXPECT_EQ(out.state, kStart);
    }
}

TEST(EscapeInterpreter, LeavesTheFinalCharacterAndTheCollectedText) {
    const Outcome out = Interpret(E + "[0;1;33;44m");
    EXPECT_EQ(out.lastChar, 'm');
    EXPECT_EQ(out.sequenceText, "[0;1;33;44");
    EXPECT_EQ(Interpret(E + "Q").lastChar, 'Q') << "the character after a lone ESC";
    EXPECT_EQ(Interpret(E + "[" + std::string(300, '7') + "m").sequenceText.size(), 255u);
}

// Each sequence followed by more of the file, read again and again in one
// run, from every start: a sequence seen before has the effect it had the
// first time, and a sequence read where plenty of the file follows it has
// the effect it has at the file's very end.
TEST(EscapeInterpreter, ASequenceSeenBeforeOrFollowedByMoreReadsTheSame) {
    std::vector<std::string> texts;
    for (const Case& c : kCases) texts.push_back(c.art);
    // Alike in their first eight characters or in all but their length.
    for (const char* text : {"[0;1;33;41m", "[0;1;33;47m", "[0;1;33;4;1m", "[0;1;33;4;;;;;;32m", "[0;1;33;4;;;;;;;42m",
                             "[;;;;;;;;1m", "[;;;;;;;;3m", "[;;;;;;;;33m", "[;;;;;;;;;;;;;;;44m"})
        texts.push_back(text);
    texts.push_back(std::string("[4\0m", 4));
    texts.push_back(std::string("[41\0m", 5));
    uint32_t seed = 7;
    auto random = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int i = 0; i < 300; ++i) {
        std::string text = "[";
        for (int n = static_cast<int>(random() % 17); n > 0; --n) text += "0134;;;789[ x"[random() % 13];
        texts.push_back(text + "m");
    }
    const State starts[] = {kStart, Colours(15, 1, 8), Colours(2, 7, 0), Colours(9, 0, 8, With(kStart, 80, 25))};
    ScratchDirectory dir;
    for (size_t i = 0; i < texts.size(); ++i) dir.write("T" + std::to_string(i) + ".ANS", E + texts[i] + "plain text after it");
    std::vector<State> seen[3];
    RunHeadless(
        [&] {
            ansiview::ResetViewerState();
            TextMode(CO80);
            for (int pass = 0; pass < 3; ++pass) {
                for (size_t i = 0; i < texts.size(); ++i) {
                    for (const State& start : starts)
                        seen[pass].push_back(InterpretFile("T" + std::to_string(i) + ".ANS", start));
                }
            }
        },
        "");
    ASSERT_EQ(seen[0].size(), texts.size() * std::size(starts));
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[0]);
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t k = 0; k < std::size(starts); ++k) {
            SCOPED_TRACE(texts[i]);
            // Where the file ends right after the sequence.
            EXPECT_EQ(seen[0][i * std::size(starts) + k], Interpret(E + texts[i], starts[k]).state);
        }
    }
}
