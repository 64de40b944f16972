// The virtual VGA as the programs rely on it: colours after each mode set,
// the text screen's wrap and scroll, and the clipping of every drawing call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/services/running_pc.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/graphics_keyboard_files.h"
#include "platform/services/text_screen.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;

namespace {

// Runs `body` on a fresh PC, headless, with nothing scripted.
void OnFreshPc(const std::function<void(Machine&)>& body) {
    // The body runs inside RunHeadless, so its result comes back as a status and the error text. A
    // failed ASSERT in this helper leaves only the helper; the test that called it goes on, so
    // results gathered in a body must be checked afterwards by the test.
    auto result = RunHeadless([&] { body(Pc()); }, "");
    ASSERT_EQ(result.status, 0) << result.stderrText;
}

}  // namespace

TEST(ColourRegisters, EveryModeSetLoadsTheStandardColoursAndMapping) {
    struct Case {
        const char* name;
        std::function<void()> enter;
        // True where attribute i goes through VideoCard::kBiosPalette to its colour register,
        // false where attribute i uses register i itself.
        bool viewerMapping;
    };
    const Case cases[] = {
        {"InitGraph", [] { InitGraph(VGA, VGAHi, ""); }, true},
        {"TextMode 80x25", [] { TextMode(CO80); }, true},
        {"TextMode 80x50", [] { TextMode(CO80 + Font8x8); }, true},
        {"EnterGraphicsMode", [] { EnterGraphicsMode(); }, false},
    };
    for (const Case& c : cases) {
        OnFreshPc([&](Machine& pc) {
            // Both registers are spoiled first, so that a mode set which left the old colours
            // alone would be caught. Register 20 serves attribute 6 under the BIOS mapping and
            // register 9 serves attribute 9 under the straight one, so each kind of case checks
            // one spoiled register.
            pc.dac.setReg(20, Rgb{1, 2, 3});
            pc.dac.setReg(9, Rgb{1, 2, 3});
            c.enter();
            for (int i = 0; i < 16; ++i) {
                // The mapping and the colour are checked apart: the palette must name the right
                // register, and that register must hold the standard colour of the attribute, not
                // of the register number.
                const int reg = c.viewerMapping ? VideoCard::kBiosPalette[i] : i;
                EXPECT_EQ(pc.video.palette[i], reg) << c.name << " attribute " << i;
                EXPECT_EQ(pc.dac.reg(reg), kStandardColours[i]) << c.name << " attribute " << i;
            }
        });
    }
}

TEST(ColourRegisters, PortsTakeAnIndexThenRedGreenBlueAndMoveOn) {
    OnFreshPc([](Machine& pc) {
        // The index is written once. Each group of three data writes fills one register and steps
        // to the next, so six values fill 200 and 201. The last value, 70, is 64 + 6 and arrives
        // as 6.
        PortOut(0x3C8, 200);
        const uint8_t values[] = {1, 2, 3, 4, 5, 70};  // 70 keeps its low six bits
        for (uint8_t v : values) PortOut(0x3C9, v);
        EXPECT_EQ(pc.dac.reg(200), (Rgb{1, 2, 3}));
        EXPECT_EQ(pc.dac.reg(201), (Rgb{4, 5, 6}));
    });
}

// A dot keeps its attribute, and the colour is looked up when the frame is made. Changing register
// 20, which attribute 6 uses after InitGraph, must therefore recolour a dot drawn earlier.
TEST(ColourRegisters, AChangeShowsOnDotsAlreadyDrawn) {
    OnFreshPc([](Machine& pc) {
        InitGraph(VGA, VGAHi, "");
        PutPixel(5, 5, 6);
        PortOut(0x3C8, 20);
        for (uint8_t v : {63, 0, 63}) PortOut(0x3C9, v);
        const Frame& f = pc.frame();
        // The frame holds three bytes a dot in rows of 640, so dot (5, 5) is number 3205 and
        // starts at byte 9615.
        const uint8_t* p = &f.rgb[(5 * 640 + 5) * 3];
        // A six-bit 63 widens to a full 255, not to 252, because the top bits are repeated in the
        // low ones.
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 255);
    });
}

TEST(TextScreen, WritingIntoColumn80WrapsAndTheBottomLineScrolls) {
    OnFreshPc([](Machine& pc) {
        TextMode(CO80);
        TextColor(14);
        TextBackground(1);
        // Row 2 is used so that the later scroll has somewhere visible to move the text: row 1
        // then shows it.
        GotoXY(1, 2);
        // The 80th character fills column 80 and takes the cursor to the next line at once,
        // without waiting for an 81st.
        for (int i = 0; i < 80; ++i) WriteChar('A');
        EXPECT_EQ(WhereX(), 1);
        EXPECT_EQ(WhereY(), 3);

        GotoXY(80, 25);
        WriteChar('Z');  // the last cell: the screen scrolls at once
        EXPECT_EQ(WhereY(), 25);
        // GotoXY counts from 1 and textCell from 0, so the character written at (80, 25) went into
        // cell (79, 24) and is in row 23 after the scroll.
        EXPECT_EQ(pc.video.textCell(79, 23) & 0xFF, 'Z');
        // The attribute is the background in the high four bits and the foreground in the low
        // ones: 1 and 14 give 0x1E.
        EXPECT_EQ(pc.video.textCell(0, 24), ' ' | (0x1E << 8)) << "new line blank in the current colours";
        EXPECT_EQ(pc.video.textCell(0, 0) & 0xFF, 'A') << "row 2 moved up to row 1";
    });
}

// Thousands of scrolls in either text mode, a numbered line written at the
// bottom before each: the screen always shows the latest lines in order,
// each with its own cells, and the new bottom line blank.
TEST(TextScreen, ManyScrollsKeepTheLatestLinesInOrder) {
    for (const VideoMode mode : {VideoMode::Text80x25, VideoMode::Text80x50}) {
        VideoCard card;
        card.setMode(mode);
        const int rows = card.textRows();
        // Marks run from 32 to 231 and fit a byte. As 7 and 200 share no factor, two lines look
        // alike only when they are a multiple of 200 apart, far more than the rows on the screen,
        // so a misplaced line cannot pass for another.
        const auto mark = [](int line, int column) { return static_cast<uint8_t>(32 + (line * 7 + column) % 200); };
        for (int line = 0; line < 2600; ++line) {
            for (int column = 0; column < 80; ++column) card.setTextCell(column, rows - 1, mark(line, column), 0x17);
            card.scrollTextUp(0x20);
            // Comparing the whole screen after each scroll would be slow, so every 97th line is
            // checked. The last one, 2599, is no multiple of 97 and is named to have the final
            // state checked too.
            if (line % 97 != 0 && line != 2599) continue;
            SCOPED_TRACE("rows " + std::to_string(rows) + ", after line " + std::to_string(line));
            for (int row = 0; row + 1 < rows; ++row) {
                const int shown = line - (rows - 2 - row);
                for (int column = 0; column < 80; column += 13) {
                    const uint16_t want = shown < 0 ? 0x0720 : static_cast<uint16_t>(mark(shown, column) | (0x17 << 8));
                    ASSERT_EQ(card.textCell(column, row), want) << "row " << row << ", column " << column;
                }
            }
            for (int column = 0; column < 80; ++column) ASSERT_EQ(card.textCell(column, rows - 1), ' ' | (0x20 << 8));
        }
    }
}

// A text written at once lands as its characters written one by one:
// within the line, into column 80, over the line end, with control codes.
TEST(TextScreen, WriteTextIsWriteCharForEachCharacter) {
    struct Case {
        // Counted from 1, as GotoXY takes them.
        int column, row;
        std::string text;
    };
    // The lengths matter. From column 70, ten characters stop in column 79 and eleven fill column
    // 80 and wrap. On row 25 the same step scrolls the screen, and 200 characters from column 1
    // scroll it twice, with 40 left on the bottom line.
    const Case cases[] = {
        {1, 1, "plain"},   {70, 3, "ends in 79"}, {70, 3, "to column80"}, {75, 3, "over the end"},
        {78, 25, "XYZW"},  {79, 25, "QR"},         {10, 4, "a\rb\nc"},    {10, 4, "bell\x07 back\x08\x08!"},
        {1, 25, std::string(200, 'L')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each way of writing runs on its own PC, so the cells and the cursor are kept out here to
        // be compared between the two runs.
        std::vector<uint16_t> expected, written;
        int expectedX = 0, expectedY = 0;
        // The character-by-character run must come first: it sets the expected cursor that the
        // second run is compared with.
        for (bool atOnce : {false, true}) {
            OnFreshPc([&](Machine& pc) {
                TextMode(CO80);
                TextColor(11);
                TextBackground(4);
                GotoXY(c.column, c.row);
                if (atOnce) {
                    WriteText(c.text);
                } else {
                    for (char ch : c.text) WriteChar(static_cast<uint8_t>(ch));
                }
                std::vector<uint16_t>& cells = atOnce ? written : expected;
                for (int row = 0; row < 25; ++row)
                    for (int column = 0; column < 80; ++column) cells.push_back(pc.video.textCell(column, row));
                if (!atOnce) {
                    expectedX = WhereX();
                    expectedY = WhereY();
                } else {
                    EXPECT_EQ(WhereX(), expectedX);
                    EXPECT_EQ(WhereY(), expectedY);
                }
            });
        }
        EXPECT_EQ(written, expected);
    }
}

TEST(TextScreen, GotoXYOutsideTheWindowIsIgnored) {
    OnFreshPc([](Machine&) {
        TextMode(CO80 + Font8x8);
        EXPECT_EQ(ScreenRows(), 50);
        // Row 40 exists only in the 50-row screen, so this position also shows that the window
        // grew with the mode.
        GotoXY(10, 40);
        // The first four break a single limit, just past an edge, with the other coordinate valid.
        // A call that is refused must leave both coordinates alone, not clamp one or move only the
        // good one.
        for (auto [col, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 51}, {-3, -3}}) {
            GotoXY(col, row);
            EXPECT_EQ(WhereX(), 10);
            EXPECT_EQ(WhereY(), 40);
        }
        // The far corner itself still belongs to the window.
        GotoXY(80, 50);
        EXPECT_EQ(WhereY(), 50);
    });
}

TEST(Drawing, LinesAreClippedForAnyEndPoints) {
    OnFreshPc([](Machine& pc) {
        EnterGraphicsMode();
        // Each difference is 65535, more than 16 bits with a sign can hold. The clipped line must
        // still pass through the exact diagonal, so every dot from (0, 0) to (479, 479) is
        // checked.
        DrawLine(-32768, -32768, 32767, 32767, 4);
        for (int i = 0; i < 480; ++i) EXPECT_EQ(pc.video.dot(i, i), 4) << i;
        EXPECT_EQ(pc.video.dot(480, 479), 0);
        DrawLine(700, 10, 700, 10, 5);  // off screen: nothing at all
        DrawLine(3, 400, 3, 400, 5);    // length 0: one dot
        EXPECT_EQ(pc.video.dot(3, 400), 5);
        EXPECT_EQ(pc.video.dot(4, 400), 0);
    });
}

TEST(Drawing, BarTakesItsCornersInEitherOrder) {
    OnFreshPc([](Machine& pc) {
        InitGraph(VGA, VGAHi, "");
        SetFillStyle(1, 9);
        // Both corners belong to the bar: columns 325 to 355 and rows 390 to 392. The loop looks
        // two columns and one row further on each side, so a bar one dot too large shows up.
        Bar(355, 392, 325, 390);  // the paging arrow's fill, given right to left
        for (int y = 389; y <= 393; ++y)
            for (int x = 323; x <= 357; ++x) {
                const bool inside = x >= 325 && x <= 355 && y >= 390 && y <= 392;
                EXPECT_EQ(pc.video.dot(x, y), inside ? 9 : 0) << x << "," << y;
            }
        Bar(-100, -100, 2, 2);  // clipped
        EXPECT_EQ(pc.video.dot(0, 0), 9);
    });
}

TEST(Drawing, SaveAndRestoreABlockOfTheLargestSize) {
    OnFreshPc([](Machine& pc) {
        EnterGraphicsMode();
        FillBox(148, 100, 490, 329, 3);
        // A corner of another colour tells whether the block comes back at the right place; a
        // plain box would hide a shift inside it.
        PutPixel(148, 100, 9);
        ScreenBlock block;
        SaveBlock(148, 100, 490, 329, block);
        // Both corners count, so the width is 490 - 148 + 1 = 343 and the height 329 - 100 + 1 =
        // 230.
        EXPECT_EQ(block.width, 343);
        EXPECT_EQ(block.height, 230);
        ClearScreen();
        RestoreBlock(148, 100, block);
        EXPECT_EQ(pc.video.dot(148, 100), 9);
        EXPECT_EQ(pc.video.dot(490, 329), 3);
        // The first column to the right of the block stays clear, so the restore wrote no wider
        // than it saved.
        EXPECT_EQ(pc.video.dot(491, 329), 0);
    });
}

TEST(LinearWindow, AScrolledBandShowsAsIfEveryRowHadBeenCopied) {
    // The band scrolls in a taller buffer of the card's own: every way of
    // reading the window sees the picture a row-by-row copy would give, also
    // once the buffer is used up and starts again, and after a writer took
    // the window itself.
    struct Case {
        const char* what;
        int left, width, rows;
    };
    const Case cases[] = {{"the overview's strip", 120, 80, 2},
                          {"the whole width, three rows", 0, 320, 3},
                          {"one column at the right edge", 319, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoCard card;
        card.setMode(VideoMode::Linear320x200);
        std::vector<uint8_t> expected(VideoCard::kWindowBytes);
        // A row adds 320 * 7, which is 192 modulo 256, so without the row number the pattern would
        // repeat every four rows. With it the step is 193, which is odd, and no two of the 200
        // rows are alike in a column.
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<uint8_t>(i * 7 + i / 320);
        std::copy(expected.begin(), expected.end(), card.window());
        uint32_t seed = 1;
        // The fixed seed gives the same places in every run, so a failing step can be repeated.
        // The shift drops the low bits, which repeat soonest in such a generator.
        auto random = [&] { return (seed = seed * 1103515245 + 12345) >> 8; };
        for (int step = 1; step <= 3000; ++step) {
            card.scrollColumnsUp(c.left, c.width, c.rows);
            // The plain copy that the card must match. Going from top to bottom reads each source
            // row before it is overwritten. The last c.rows rows have no source and become 0: rows
            // 198 and 199 when two are scrolled.
            for (int y = 0; y < 200; ++y)
                for (int x = c.left; x < c.left + c.width; ++x)
                    expected[y * 320 + x] = y + c.rows < 200 ? expected[(y + c.rows) * 320 + x] : 0;
            // Dots written and read through the band and beside it.
            const uint16_t offset = static_cast<uint16_t>(random() % VideoCard::kWindowBytes);
            card.setWindowByte(offset, static_cast<uint8_t>(step));
            expected[offset] = static_cast<uint8_t>(step);
            const int x = static_cast<int>(random() % 320), y = static_cast<int>(random() % 200);
            *card.linearDot(x, y) = static_cast<uint8_t>(step + 1);
            expected[y * 320 + x] = static_cast<uint8_t>(step + 1);
            const uint16_t probe = static_cast<uint16_t>(random() % VideoCard::kWindowBytes);
            ASSERT_EQ(card.windowByte(probe), expected[probe]) << "step " << step << ", offset " << probe;
            if (step % 97 == 0) {
                // The const reference picks the reading overload of window(). The writable one
                // ends the band, which here happens only every 1000 steps.
                const VideoCard& reader = card;
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), reader.window())) << "step " << step;
            }
            if (step % 1000 == 0) {
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), card.window())) << "step " << step;
                // The next scroll has to start a new band from this changed window. Byte 5 is in
                // row 0, column 5, inside the band only in the case of the whole width.
                card.window()[5] = 77;  // a writer of the window itself ends the band
                expected[5] = 77;
            }
        }
        Dac dac;
        // Red takes the low six bits of the number and green the high six, so together they tell
        // all 256 values apart: 200 gives red 8 and green 50.
        for (int i = 0; i < 256; ++i)
            dac.setReg(i, Rgb{static_cast<uint8_t>(i & 63), static_cast<uint8_t>(i >> 2), 0});
        Frame frame;
        card.compose(dac, frame);
        // A step of 331 goes one row down and eleven columns right, which samples many columns
        // without comparing every dot.
        for (int i = 0; i < 64000; i += 331) {
            const Rgb& colour = dac.reg(expected[i]);
            ASSERT_EQ(frame.rgb[3 * i], static_cast<uint8_t>((colour.r << 2) | (colour.r >> 4))) << "dot " << i;
            ASSERT_EQ(frame.rgb[3 * i + 1], static_cast<uint8_t>((colour.g << 2) | (colour.g >> 4))) << "dot " << i;
        }
    }
}

TEST(LinearWindow, ARunOfTwoRowsIsWhereItsDotsAreOneByOne) {
    // Runs in a scrolling band (columns 120..199), beside it, across its
    // edge (which is no run), and on a screen with no band.
    struct Case {
        bool band;
        int x, y, count;
        // Whether a pointer is expected. A null answer is the right one for a run that crosses the
        // band's edge, since its dots do not lie side by side in memory.
        bool given;
    } const cases[] = {
        {true, 120, 0, 80, true},  {true, 150, 57, 16, true}, {true, 199, 198, 1, true}, {true, 0, 10, 120, true},
        {true, 200, 198, 16, true}, {true, 110, 5, 20, false}, {true, 190, 5, 20, false}, {false, 110, 5, 20, true},
        {false, 0, 198, 16, true},
    };
    for (const Case& c : cases) {
        VideoCard card;
        card.setMode(VideoMode::Linear320x200);
        if (c.band)
            for (int i = 0; i < 5; ++i) card.scrollColumnsUp(120, 80, 2);
        size_t below = 0;
        // The result points at the first dot of row y, and below receives the distance to the same
        // dot in row y + 1. That is why y goes no higher than 198.
        uint8_t* const upper = card.linearRunRows(c.x, c.y, c.count, below);
        ASSERT_EQ(upper != nullptr, c.given) << c.x << "," << c.y << " +" << c.count;
        if (!upper) continue;
        for (int i = 0; i < c.count; ++i) {
            // Addresses are compared, not values: a write through the run must land exactly where
            // linearDot would put it.
            EXPECT_EQ(upper + i, card.linearDot(c.x + i, c.y)) << c.x << "," << c.y << " dot " << i;
            EXPECT_EQ(upper + below + i, card.linearDot(c.x + i, c.y + 1)) << c.x << "," << c.y << " dot " << i;
        }
    }
}

TEST(Clears, EveryWayOfWritingIsClearedByEveryClear) {
    // A clear fills only what was written since the last one: each way of
    // writing a memory, at its corners and across its patches, must leave
    // nothing behind after each clear, with the clean value changed between
    // clears too, and in a tall text screen.
    using Write = void (*)(VideoCard&);
    struct Case {
        const char* what;
        VideoMode mode;
        // The number of rows passed to setTallText; 0 in the cases that use the ordinary screen.
        int tallRows;
        Write write;
    };
    const Case cases[] = {
        {"text cells", VideoMode::Text80x25, 0,
         [](VideoCard& v) {
             v.setTextCell(0, 0, 'A', 0x1F);
             v.setTextCell(79, 24, 'B', 0x2E);
         }},
        {"a text row", VideoMode::Text80x50, 0, [](VideoCard& v) { std::fill_n(v.textRow(49), 80, uint16_t{0x4142}); }},
        {"scrolled text", VideoMode::Text80x25, 0,
         [](VideoCard& v) {
             // The character is scrolled off the top, but the scroll itself writes a bottom line
             // with attribute 0x40, which the clear must also find.
             v.setTextCell(3, 0, 'C', 0x1F);
             v.scrollTextUp(0x40);
         }},
        {"a tall text screen", VideoMode::Text80x25, 9000,
         [](VideoCard& v) {
             v.setTextCell(5, 8999, 'D', 0x1F);
             std::fill_n(v.textRow(4000), 80, uint16_t{0x4142});
         }},
        {"dots", VideoMode::Planar640x480, 0,
         [](VideoCard& v) {
             v.setDot(0, 0, 9);
             v.setDot(639, 479, 9);
             v.drawLine(0, 479, 639, 0, 5);
         }},
        {"a row of dots", VideoMode::Planar640x480, 0, [](VideoCard& v) { std::fill_n(v.planarRow(200), 640, uint8_t{3}); }},
        {"window bytes", VideoMode::Linear320x200, 0,
         [](VideoCard& v) {
             // The first byte, the last one on the screen and the last one of the window. A clear
             // of just the 64000 visible bytes would miss the third.
             v.setWindowByte(0, 1);
             v.setWindowByte(63999, 2);
             v.setWindowByte(65535, 3);
         }},
        {"the window", VideoMode::Linear320x200, 0, [](VideoCard& v) { std::fill_n(v.window(), 65536, uint8_t{4}); }},
        {"runs beside a band and in it", VideoMode::Linear320x200, 0,
         [](VideoCard& v) {
             // Scrolling first opens the band over columns 120 to 199, so that the later runs fall
             // beside it and inside it. The second scroll moves what was written in it.
             v.scrollColumnsUp(120, 80, 2);
             size_t below = 0;
             uint8_t* run = v.linearRunRows(200, 7, 120, below);  // rows 7 and 8: two rows of patches
             std::fill_n(run, 120, uint8_t{5});
             std::fill_n(run + below, 120, uint8_t{5});
             run = v.linearRunRows(120, 10, 80, below);
             std::fill_n(run, 80, uint8_t{6});
             std::fill_n(v.linearRun(250, 7, 70), 70, uint8_t{7});
             *v.linearDot(319, 199) = 8;
             v.scrollColumnsUp(120, 80, 2);
             static_cast<const VideoCard&>(v).window();  // the band written back
         }},
        {"a run of two rows across three patches", VideoMode::Linear320x200, 0,
         [](VideoCard& v) {
             size_t below = 0;
             uint8_t* run = v.linearRunRows(60, 15, 80, below);  // dots 60..139, rows 15 and 16
             std::fill_n(run, 80, uint8_t{9});
             std::fill_n(run + below, 80, uint8_t{9});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoCard card;
        card.setTallText(c.tallRows);
        card.setMode(c.mode);
        // All three memories are read whatever the mode, since a write or a clear meant for one
        // must not leave traces in another. The first stray place is named in the failure.
        const auto clean = [&](uint16_t cell, uint8_t dot) {
            for (int row = 0; row < card.textRows(); ++row)
                for (int column = 0; column < 80; ++column)
                    if (card.textCell(column, row) != cell) return testing::AssertionFailure() << "cell " << column << "," << row;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if (card.dot(x, y) != dot) return testing::AssertionFailure() << "dot " << x << "," << y;
            for (int i = 0; i < 65536; ++i)
                if (card.windowByte(static_cast<uint16_t>(i)) != 0) return testing::AssertionFailure() << "window byte " << i;
            return testing::AssertionSuccess();
        };
        c.write(card);
        card.setMode(c.mode);
        EXPECT_TRUE(clean(0x0720, 0)) << "after a mode set";
        c.write(card);
        card.fillText(' ', 0x17);
        card.fillPlanar(2);
        // The mode set also resets text to 0x0720 and dots to 0, so the planar fill is repeated
        // after it and the text is expected as the mode set leaves it, not with 0x17.
        card.setMode(c.mode);  // the window's clear
        card.fillPlanar(2);
        EXPECT_TRUE(clean(0x0720, 2)) << "after clears to other values";
        // Here the fills ask for the values that were already clean, 0x0720 and 2. A clear that
        // did nothing because its value had not changed would leave these writes behind.
        c.write(card);
        card.fillText(' ', 0x07);
        card.fillPlanar(2);
        card.setMode(c.mode);
        card.fillPlanar(2);
        card.fillText(' ', 0x07);
        EXPECT_TRUE(clean(0x0720, 2)) << "after clears to the same values";
    }
}
