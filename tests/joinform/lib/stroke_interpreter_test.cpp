// The stroke-command interpreter: the pen and the dots after short strings,
// the state between strings, and every kind of invalid string.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "joinform/lib/stroke_interpreter.h"
#include "platform/services/running_pc.h"
#include "platform/services/graphics_keyboard_files.h"
#include "support/test_support.h"
#include "tests/joinform/lib/stroke_support.h"

using namespace joinform;
using testing_support::RunHeadless;
using stroke_testing::Dots;
using stroke_testing::LitDots;
using stroke_testing::OnScreen;

namespace {

// A horizontal or vertical run of dots from (x1, y1) to (x2, y2) in `colour`.
void AddRun(Dots& dots, int x1, int y1, int x2, int y2, int colour) {
    // The steps are -1, 0 or 1 on each axis. A slanted run must have equal width and height, since
    // otherwise x and y never reach the end together and the loop does not stop.
    const int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    for (int x = x1, y = y1;; x += dx, y += dy) {
        dots[{x, y}] = colour;
        // Tested after the dot is set, so both ends are included and a run from a point to itself
        // is one dot.
        if (x == x2 && y == y2) break;
    }
}

// A drawn move also lights the dot it starts from, so a move of n dots counts n + 1 here. A blank
// move counts 0.
struct PenCase {
    const char* name;
    const char* commands;  // run from the pen at (100, 100)
    int x, y;              // the pen afterwards
    int dotCount;          // dots lit
};

}  // namespace

// A straight move covers units x scale / 4 dots, cut toward zero: at scale 3, two units are 6 / 4,
// so 1 dot, and at scale 1 they are 2 / 4, so none. Relative M moves are scaled in the same way,
// while absolute ones are plain dot coordinates.
TEST(StrokeInterpreter, PenAndDotsAfterShortStrings) {
    // Two rows rest on 16-bit signed arithmetic. 200 x 255 = 51000 wraps to -14536, and a quarter
    // of that is -3634, so a move right goes left. In the other, 100 + 3 x 9999 + 2670 is 32767,
    // and one dot more gives -32768.
    const PenCase cases[] = {
        {"R0 at scale 3 sets the dot under the pen", "S3C15R0", 100, 100, 1},
        {"a move letter alone moves one unit", "C15S8U", 100, 98, 3},
        {"a move letter before a letter moves one unit", "C15S4UR", 101, 99, 3},
        {"a move directly before ';' takes 0", "C15U;R;", 100, 100, 1},
        {"scale 31: a step of 4 is 31 dots", "S31C15R4", 131, 100, 32},
        {"truncation toward zero, left", "S3BL2", 99, 100, 0},
        {"truncation toward zero, right", "S3BR2", 101, 100, 0},
        {"truncation toward zero, up-left", "S3BH2", 99, 99, 0},
        {"half a dot is nothing", "S1BL2", 100, 100, 0},
        {"scale 7, 3.5 dots", "S7BG2", 97, 103, 0},
        {"no scale: a unit is a dot", "BR9", 109, 100, 0},
        {"16-bit product: 200 x 255 wraps", "S255BR200", 100 - 3634, 100, 0},
        {"every '-' negates", "S4BU--4BU+-4BL-3", 103, 100, 0},
        {"blanks inside a number", "S4BR 1 2;", 112, 100, 0},
        {"five digits ending the string", "BL12345", 100 - 12345, 100, 0},
        {"a sign without digits is 0", "C15S4R-", 100, 100, 1},
        {"M absolute", "C15M103,100", 103, 100, 4},
        {"M relative when x has a sign", "S8BM+2,-1", 104, 98, 0},
        {"M relative, y's sign does not matter", "S4BM-2,+3", 98, 103, 0},
        {"M absolute with a signed y", "BM5,-7", 5, -7, 0},
        {"diagonals", "S4BE1BE1BF3BG1BH1", 103, 101, 0},
        {"blank only for the next move", "C15S4BR2R2", 104, 100, 3},
        {"the pen wraps in 16 bits", "BR9999BR9999BR9999BR2670BR1", -32768, 100, 0},
        {"at 90 degrees an up move goes left", "S4TA90BU4", 96, 100, 0},
        {"TA before a letter is 0", "S4TA90TABU4", 100, 96, 0},
        {"TA-90 is 270: up goes right", "S4TA-90BU4", 104, 100, 0},
        {"TA180 turns right into left", "S4TA180;BR4", 96, 100, 0},
        {"TA360 moves as TA0 does", "S4TA360BR4", 104, 100, 0},
        {"case-blind letters", "s4c15bR2r2ta0", 104, 100, 3},
    };
    for (const PenCase& c : cases) {
        SCOPED_TRACE(c.name);
        OnScreen([&] {
            MovePen(100, 100);
            EXPECT_EQ(ExecuteStrokes(c.commands), StrokeFault::None);
            EXPECT_EQ(StrokeDrawing.penX, c.x);
            EXPECT_EQ(StrokeDrawing.penY, c.y);
            // Counts the dots on the screen, not the moves, so a dot passed twice counts once.
            EXPECT_EQ(LitDots().size(), static_cast<size_t>(c.dotCount));
        });
    }
}

// Up and down moves must be cut alike. At scale 3 the strokes go up 3 + 1 and down 3 + 1; if the
// half step of 1.5 were rounded down on the signed value, up would be 2 and down 1, and the text
// would drift off its row.
TEST(StrokeInterpreter, BlankMovesOfTheMinusReturnToTheirRowAtEveryScale) {
    OnScreen([] {
        // The whole range that S accepts. At 255 the bar lies at 300 - 255 - 127 = -82, above the
        // screen, and the pen must still come back.
        for (int scale = 1; scale <= 255; ++scale) {
            MovePen(100, 300);
            // Sent as a string of its own; the scale and colour hold for the next one.
            ExecuteStrokes("S" + std::to_string(scale) + "C15");
            ASSERT_EQ(ExecuteStrokes("bU4;BU2;R4;R4;BD4;BD2"), StrokeFault::None);
            EXPECT_EQ(StrokeDrawing.penY, 300) << "scale " << scale;
            EXPECT_EQ(StrokeDrawing.penX, 100 + 2 * scale) << "scale " << scale;
        }
    });
}

// At scale 3 the relative move +1 would be cut to 0 dots, and at 255 it would be 63. The S4 in
// front makes one unit one dot, but it also replaces the caller's scale, so a caller that goes on
// drawing must set it again.
TEST(StrokeInterpreter, OneDotShiftWhateverTheScale) {
    for (const char* before : {"", "S1", "S3", "S30", "S255"}) {
        SCOPED_TRACE(before);
        OnScreen([&] {
            MovePen(100, 100);
            ExecuteStrokes(std::string(before) + "C15");
            EXPECT_EQ(ExecuteStrokes("S4;BM+1,+0"), StrokeFault::None);
            EXPECT_EQ(StrokeDrawing.penX, 101);
            EXPECT_EQ(StrokeDrawing.penY, 100);
            EXPECT_EQ(StrokeDrawing.scale, 4);
            EXPECT_TRUE(LitDots().empty());
        });
    }
}

TEST(StrokeInterpreter, TheDotsOfAFigure) {
    OnScreen([] {
        MovePen(200, 200);
        // Scale 3: each step 3 dots; a square with one diagonal, then a dot.
        ASSERT_EQ(ExecuteStrokes("S3C9R4U4L4D4E4BM210,210C12D0"), StrokeFault::None);
        Dots expected;
        AddRun(expected, 200, 200, 203, 200, 9);
        AddRun(expected, 203, 200, 203, 197, 9);
        AddRun(expected, 203, 197, 200, 197, 9);
        AddRun(expected, 200, 197, 200, 200, 9);
        // E goes up and to the right, from the square's start to its opposite corner. Both ends
        // lie on dots already there in the same colour.
        for (int i = 0; i <= 3; ++i) expected[{200 + i, 200 - i}] = 9;
        // The absolute M goes to dot 210,210 whatever the scale, and D0 lights just the dot under
        // the pen.
        expected[{210, 210}] = 12;
        EXPECT_EQ(LitDots(), expected);
    });
}

TEST(StrokeInterpreter, AMoveOffTheScreenDrawsItsVisiblePartAndTheNextStartsThere) {
    OnScreen([] {
        MovePen(630, 10);
        ASSERT_EQ(ExecuteStrokes("S4C14R20"), StrokeFault::None);
        // The pen is not held at the edge: 630 + 20 = 650, although the last dot drawn is at 639.
        EXPECT_EQ(StrokeDrawing.penX, 650);
        // The way down at x 650 shows nothing. The move left then starts at 650, so it reaches
        // back to 630 and its visible part is 630 to 639.
        ASSERT_EQ(ExecuteStrokes("D5L20"), StrokeFault::None);
        MovePen(-5, -5);  // draws nothing
        ASSERT_EQ(ExecuteStrokes("F10"), StrokeFault::None);
        Dots expected;
        AddRun(expected, 630, 10, 639, 10, 14);
        AddRun(expected, 630, 15, 639, 15, 14);
        // The diagonal runs from -5,-5 to 5,5, and only the six dots from 0,0 on are visible.
        for (int i = 0; i <= 5; ++i) expected[{i, i}] = 14;
        EXPECT_EQ(LitDots(), expected);
        EXPECT_EQ(StrokeDrawing.penX, 5);
    });
}

// The number is cut to 8 bits first and limited to 15 afterwards: 263 is 7, while -1 becomes 255
// and so 15. The mixed signs in the last case make -9, which becomes 247 and so 15 too.
TEST(StrokeInterpreter, ColourTakesTheLowByteAndAboveFifteenIsFifteen) {
    const std::pair<const char*, int> cases[] = {
        {"C0", 0},    {"C7", 7},    {"C15", 15},  {"C16", 15}, {"C255", 15},
        {"C256", 0},  {"C263", 7},  {"C-1", 15},  {"C;", 0},   {"C +-+9", 15},
    };
    for (const auto& [commands, colour] : cases) {
        SCOPED_TRACE(commands);
        OnScreen([&] {
            MovePen(50, 50);
            // Colour 3 is not the result of any case, so a command that left the colour alone
            // would be noticed.
            ExecuteStrokes("C3");
            ASSERT_EQ(ExecuteStrokes(commands), StrokeFault::None);
            EXPECT_EQ(StrokeDrawing.colour, colour);
            ExecuteStrokes("R0");
            // Read from the video memory, to show that the colour kept in the state is the one
            // that reaches the screen.
            EXPECT_EQ(platform::Pc().video.dot(50, 50), colour);
        });
    }
}

TEST(StrokeInterpreter, LowerAndUpperCaseDrawTheSame) {
    Dots upper, lower;
    OnScreen([&] {
        MovePen(300, 300);
        ExecuteStrokes("S12C10U4E4BF4G2H1M+3,-5TA90R4M320,280");
        upper = LitDots();
    });
    OnScreen([&] {
        MovePen(300, 300);
        ExecuteStrokes("s12c10u4e4bf4g2h1m+3,-5ta90r4m320,280");
        lower = LitDots();
    });
    // Guards the comparison below, which two blank screens would also pass.
    EXPECT_FALSE(upper.empty());
    EXPECT_EQ(upper, lower);
}

TEST(StrokeInterpreter, TheStateOutlivesEachStringButBlankDoesNot) {
    OnScreen([] {
        MovePen(10, 10);
        // A string may end in B without a fault, but the B is then lost: it works only on a move
        // in the same string.
        DrawStrokes("S8C9B");
        DrawStrokes("R1");  // blank was cleared: this draws, at scale 8 in colour 9
        Dots expected;
        AddRun(expected, 10, 10, 12, 10, 9);
        EXPECT_EQ(LitDots(), expected);
        // Positions off the screen are accepted as they are.
        MovePen(-100, 2000);
        // The fraction bytes count 256ths of a dot, so 0x80 is one half. MovePen sets them but
        // keeps scale and colour.
        EXPECT_EQ(StrokeDrawing.fractionX, 0x80);
        EXPECT_EQ(LitDots(), expected) << "MovePen draws nothing";
        EXPECT_EQ(StrokeDrawing.scale, 8);
        EXPECT_EQ(StrokeDrawing.colour, 9);
    });
}

TEST(StrokeInterpreter, RotatedMovesCarryTheFractionBytes) {
    // At 45 degrees a step of 4 dots right is 2.828... on each axis: 724/256
    // to the right and 724/256 up, the fractions adding up from one half.
    OnScreen([] {
        // Also puts both fraction bytes at 128, the start for the sums below.
        MovePen(100, 100);
        ASSERT_EQ(ExecuteStrokes("S4TA45BR4"), StrokeFault::None);
        EXPECT_EQ(StrokeDrawing.penX, 103);  // 2 + carry of 128 + 212
        EXPECT_EQ(StrokeDrawing.penY, 97);   // -3, 128 + 44 without carry
        EXPECT_EQ(StrokeDrawing.fractionX, 84);
        EXPECT_EQ(StrokeDrawing.fractionY, 172);
        // The angle holds from the string before. The fractions go on from 84 and 172: 84 + 212 =
        // 296 carries and leaves 40, so x moves 3, while 172 + 44 = 216 does not carry, so y moves
        // -3.
        ExecuteStrokes("BR4");
        EXPECT_EQ(StrokeDrawing.penX, 106);
        EXPECT_EQ(StrokeDrawing.penY, 94);
        ExecuteStrokes("BR4");
        // Three moves of 2.828 dots are 8.49, and the pen has gone 8. Were each move cut on its
        // own, it would have gone only 6, so a rotated figure would shrink and not close.
        EXPECT_EQ(StrokeDrawing.penX, 108);  // 40 + 212: no carry
        EXPECT_EQ(StrokeDrawing.penY, 92);   // 216 + 44: carry
        EXPECT_EQ(StrokeDrawing.fractionX, 252);
        EXPECT_EQ(StrokeDrawing.fractionY, 4);
        // An absolute M drops what the earlier moves left over, so the next figure does not depend
        // on the one before.
        ExecuteStrokes("BM0,0");
        EXPECT_EQ(StrokeDrawing.fractionX, 0x80) << "an absolute M sets one half";
        EXPECT_EQ(StrokeDrawing.fractionY, 0x80);
    });
}

namespace {

// With S4, R4 lights 5 dots, which is where the 5 in many rows comes from.
struct InvalidCase {
    const char* commands;
    StrokeFault fault;
    int dotsBefore;  // dots that the string drew before its invalid command
};

// Rules the rows show: ';' may only follow a command, so a leading or doubled one is unknown. S
// needs a number: at the end of the string that is UnexpectedEnd, before a letter MissingNumber,
// and before ';' it reads as 0, which is out of range. Five digits pass only when they end the
// string, so S12345 fails on its value but R12345; on its digits; six digits fail even at the end.
const InvalidCase kInvalid[] = {
    {"S4C15R4XD4", StrokeFault::UnknownCommand, 5},
    {"S4C15R4;KD4", StrokeFault::UnknownCommand, 5},
    {"S4C15R4;A", StrokeFault::UnknownCommand, 5},
    {";R4", StrokeFault::UnknownCommand, 0},
    {"S4C15R4;;D4", StrokeFault::UnknownCommand, 5},
    {"B;R4", StrokeFault::UnknownCommand, 0},
    {"S4C15R4,1D4", StrokeFault::UnknownCommand, 5},
    {"S4C15R4#D4", StrokeFault::UnknownCommand, 5},
    {"C15TXD4", StrokeFault::UnknownCommand, 0},
    {"T", StrokeFault::UnexpectedEnd, 0},
    {"TA", StrokeFault::UnexpectedEnd, 0},
    {"S", StrokeFault::UnexpectedEnd, 0},
    {"C15R4S", StrokeFault::UnexpectedEnd, 5},
    {"C15SR4", StrokeFault::MissingNumber, 0},
    {"CR4", StrokeFault::MissingNumber, 0},
    {"S0", StrokeFault::ValueOutOfRange, 0},
    {"S;", StrokeFault::ValueOutOfRange, 0},
    {"S256", StrokeFault::ValueOutOfRange, 0},
    {"S-1", StrokeFault::ValueOutOfRange, 0},
    {"TA361", StrokeFault::ValueOutOfRange, 0},
    {"TA-361", StrokeFault::ValueOutOfRange, 0},
    {"M", StrokeFault::UnexpectedEnd, 0},
    {"M10", StrokeFault::UnexpectedEnd, 0},
    {"M10,", StrokeFault::UnexpectedEnd, 0},
    {"MR4", StrokeFault::MissingComma, 0},
    {"C15M10R4", StrokeFault::MissingComma, 0},
    {"M10;20", StrokeFault::MissingComma, 0},
    {"C15M10,R4", StrokeFault::MissingNumber, 0},
    {"S4C15R4;R12345;D4", StrokeFault::TooManyDigits, 5},
    {"R123456", StrokeFault::TooManyDigits, 0},
    {"M12345,1", StrokeFault::TooManyDigits, 0},
    {"S12345", StrokeFault::ValueOutOfRange, 0},
    {"C99999;", StrokeFault::TooManyDigits, 0},
};

}  // namespace

// Nothing is undone at a fault: dots, pen, scale and colour stay as the commands before it left
// them, and the rest of the string is not run.
TEST(StrokeInterpreter, AnInvalidStringStopsThereKeepingWhatWasDrawn) {
    for (const InvalidCase& c : kInvalid) {
        SCOPED_TRACE(c.commands);
        OnScreen([&] {
            MovePen(100, 100);
            // ExecuteStrokes reports the fault to its caller; DrawStrokes, tested below, ends the
            // program on the same strings.
            EXPECT_EQ(ExecuteStrokes(c.commands), c.fault);
            EXPECT_EQ(LitDots().size(), static_cast<size_t>(c.dotsBefore));
        });
    }
    OnScreen([] {
        MovePen(100, 100);
        EXPECT_EQ(ExecuteStrokes("S7C3R1;U1;Q"), StrokeFault::UnknownCommand);
        // At scale 7 one unit is 7 / 4, cut to 1 dot, so R1 and U1 move the pen one dot each
        // before Q stops the string.
        EXPECT_EQ(StrokeDrawing.penX, 101);
        EXPECT_EQ(StrokeDrawing.penY, 99);
        EXPECT_EQ(StrokeDrawing.scale, 7);
        EXPECT_EQ(StrokeDrawing.colour, 3);
    });
}

TEST(StrokeInterpreter, EveryInvalidStringIsTheFatalErrorIllegalFunctionCall) {
    for (const InvalidCase& c : kInvalid) {
        SCOPED_TRACE(c.commands);
        // Set only after DrawStrokes comes back, so it stays false when the fatal error leaves the
        // program from inside that call.
        bool returned = false;
        const auto result = RunHeadless(
            [&] {
                ResetStrokeState();
                platform::EnterGraphicsMode();
                MovePen(100, 100);
                DrawStrokes(c.commands);
                returned = true;
            },
            "key Enter\n");
        EXPECT_FALSE(returned);
        EXPECT_EQ(result.status, platform::kFatalErrorStatus);
        // The search text stops at the colon, so the rest of the address is left open.
        EXPECT_NE(result.stderrText.find("Illegal function call in module LIB      at address 0B6E:"),
                  std::string::npos)
            << result.stderrText;
        // The error screen asks for a key; the Enter in the script is there to answer it.
        EXPECT_NE(result.stderrText.find("Hit any key to return to system"), std::string::npos);
    }
}
