// The form engine as the applicant meets it: the pages' frames and focus, the
// keys that move the focus, the clicks, and the keys typed ahead of the editor.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/joinform/forms_support.h"

using namespace forms_testing;
using testing_support::ScratchDirectory;
using testing_support::Snapshot;

namespace {

// The right and bottom edges are drawn at x + w and y + h, so a width of 60 from x 440 has its
// edge at 500, not 499.
struct Rect {
    int x, y, w, h;
};

const Rect kContinue{440, 440, 60, 15};

// The page's field rectangles, from top to bottom.
std::vector<Rect> Column(int x, int w, int y0, int step, int count) {
    // Field i starts at y0 + step * i: 14 fields from 140 in steps of 20 end with one at y 400.
    std::vector<Rect> rects;
    for (int i = 0; i < count; ++i) rects.push_back({x, y0 + step * i, w, 15});
    return rects;
}
// The order in these lists is the order of the focus, because FocusedItem reports a position in
// the list.
const std::vector<Rect> kGeneralRects = Column(135, 365, 140, 20, 14);
const std::vector<Rect> kArtistRects = Column(135, 365, 160, 40, 7);
// The programmer page has the same six rectangles, so the tests use this list for it too.
const std::vector<Rect> kMusicRects = Column(135, 365, 160, 40, 6);
// Nine fields stand at y 140 to 300; the tenth is at 340 because the row at 320 holds only a
// label.
const std::vector<Rect> kDistroRects = [] {
    auto rects = Column(165, 335, 140, 20, 9);
    rects.push_back({165, 340, 335, 15});
    return rects;
}();
const std::vector<Rect> kParagraphRects = Column(70, 499, 200, 20, 10);

::testing::AssertionResult Framed(const Snapshot& s, const Rect& r) {
    // The focus frame is a second bevel two dots outside the field's own, so a field at x 135 has
    // its frame's left edge at 133.
    return Bevelled(s, r.x - 2, r.y - 2, r.x + r.w + 2, r.y + r.h + 2);
}

::testing::AssertionResult Unframed(const Snapshot& s, const Rect& r) {
    // Probes the four corners and the middles of the top and left edges for the background colour
    // 7. An item that is neither Framed nor Unframed has a frame half drawn or half erased.
    const int x1 = r.x - 2, y1 = r.y - 2, x2 = r.x + r.w + 2, y2 = r.y + r.h + 2;
    for (const auto& [x, y] :
         {std::pair{x1, y1}, {x1, y2}, {x2, y1}, {x2, y2}, {(x1 + x2) / 2, y1}, {x1, (y1 + y2) / 2}})
        if (s.dot(x, y) != 7) return ::testing::AssertionFailure() << "frame dot (" << x << "," << y << ") is left";
    return ::testing::AssertionSuccess();
}

// The one item of the page that has the focus frame, 1-based; 0 when none, -1 when several.
int FocusedItem(const Snapshot& s, std::vector<Rect> items) {
    // The list is taken by value so that CONTINUE can be added at its end. Its number is therefore
    // the field count plus one: 15 on the general page, 8 on the artist page, 11 on the distro and
    // paragraph pages.
    items.push_back(kContinue);
    int found = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (Framed(s, items[i])) {
            // The scan goes on after the first hit, since a frame left behind on a second item has
            // to be noticed as well.
            if (found != 0) return -1;
            found = static_cast<int>(i + 1);
        } else if (!Unframed(s, items[i])) {
            // Remains of a frame give -1 too, so comparing the result with an item number also
            // checks that the old frame was erased cleanly.
            return -1;
        }
    }
    return found;
}

// Only moves the pointer into the button, which spans x 440 to 500 and y 440 to 455; the tests add
// the press themselves.
const std::string kPointerOnContinue = "mouse 470 447\n";

}  // namespace

TEST(FormPages, EveryPageDrawsItsFramesAndButtonAndStartsOnTheFirstField) {
    ScratchDirectory dir;
    // Each picture is taken after the previous page's ContinueKey has settled, so it shows the new
    // page and not the one being left.
    const auto result =
        RunJoinform(ApplyWith({1, 2, 3, 4}) + "shot general\n" + EmptyPage(kGeneralRects.size()) + "shot artist\n" +
                    EmptyPage(kArtistRects.size()) + "shot music\n" + EmptyPage(kMusicRects.size()) +
                    "shot programmer\n" + EmptyPage(6) + "shot distro\n" + EmptyPage(kDistroRects.size()) +
                    "shot paragraph\n" + EmptyPage(kParagraphRects.size()) + "shot closing\n");
    ASSERT_EQ(result.status, 124);
    // The labels are a sample of each page's label boxes; the paragraph page has none listed.
    const struct {
        const char* shot;
        std::vector<Rect> fields;
        std::vector<Rect> labels;
    } pages[] = {
        {"general", kGeneralRects, {{40, 140, 90, 15}, {40, 280, 90, 15}, {40, 300, 90, 15}, {40, 360, 90, 15}}},
        {"artist", kArtistRects, {{40, 140, 315, 15}, {40, 380, 315, 15}}},
        {"music", kMusicRects, {{40, 140, 315, 15}, {40, 340, 315, 15}}},
        {"programmer", kMusicRects, {{40, 140, 315, 15}, {40, 340, 315, 15}}},
        {"distro", kDistroRects, {{40, 140, 120, 15}, {40, 300, 120, 15}, {40, 320, 330, 15}}},
        {"paragraph", kParagraphRects, {}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.shot);
        const Snapshot& s = result.shots.at(page.shot);
        for (const Rect& r : page.fields) EXPECT_TRUE(Bevelled(s, r.x, r.y, r.x + r.w, r.y + r.h));
        for (const Rect& r : page.labels) EXPECT_TRUE(Bevelled(s, r.x, r.y, r.x + r.w, r.y + r.h));
        EXPECT_TRUE(Bevelled(s, 440, 440, 500, 455)) << "CONTINUE";
        EXPECT_EQ(FocusedItem(s, page.fields), 1);
        const Rect& first = page.fields[0];
        // The cursor is a row of seven dark dots, 5 dots in from the field's left edge and 12
        // below its top. For the first general field that is x 140 to 146 at y 152.
        for (int x = first.x + 5; x <= first.x + 11; ++x)
            EXPECT_EQ(s.dot(x, first.y + 12), 8) << "the editor's cursor at the start of field 1, x " << x;
    }
    // The page start clears where the menu stood; the page end clears the page.
    const Snapshot& closing = result.shots.at("closing");
    // The rows reach down to 200 to take in the top of the paragraph page's first line, whose box
    // starts at 200 and focus frame at 198.
    for (int y = 138; y <= 200; ++y)
        for (int x = 2; x <= 635; ++x) ASSERT_EQ(closing.dot(x, y), 7) << x << "," << y;
}

TEST(FormPages, EnterEndsThePageOnlyOnContinueAndTheFocusWraps) {
    ScratchDirectory dir;
    // 13 Enters go from field 1 to 14 and one more reaches CONTINUE. Keys pressed while CONTINUE
    // has the focus go through ContinueKey, or the next picture would show the page before the key
    // took effect.
    const auto result = RunJoinform(ApplyWith({1}) + Enters(13) + "shot last\nkey Enter\nshot continue\n" +
                                    ContinueKey("Down") + "shot wrapped\nkey Up\nshot up\n" + ContinueKey("Up") +
                                    "shot upAgain\nkey Down\n" + ContinueKey("Enter") + "shot artist\n");
    ASSERT_EQ(result.status, 124);
    EXPECT_EQ(FocusedItem(result.shots.at("last"), kGeneralRects), 14);
    EXPECT_EQ(FocusedItem(result.shots.at("continue"), kGeneralRects), 15);
    EXPECT_EQ(FocusedItem(result.shots.at("wrapped"), kGeneralRects), 1) << "Down from CONTINUE does not end";
    EXPECT_EQ(FocusedItem(result.shots.at("up"), kGeneralRects), 15) << "Up from field 1";
    EXPECT_EQ(FocusedItem(result.shots.at("upAgain"), kGeneralRects), 14);
    EXPECT_EQ(FocusedItem(result.shots.at("artist"), kArtistRects), 1);
    // One section of 18 lines: passing over CONTINUE with Down and Up wrote nothing, and only the
    // Enter there did.
    EXPECT_EQ(CrLfLines(dir.read("APPLY.TXT")).size(), 18u);
}

TEST(FormPages, KeysTypedAheadReachTheFieldsTheyWereTypedFor) {
    // Each batch is typed at once, so most of its keys arrive while the
    // engine is between two editor calls.
    const struct {
        const char* what;
        std::string keys;
        std::vector<std::string> answers;  // the first fields of the page
    } cases[] = {
        {"three answers in one go", "key a b Enter c d Enter e f Enter\n", {"ab", "cd", "ef"}},
        {"the key after Enter", "key a Enter b c\n", {"a", "bc"}},
        {"moves between fields", "key Down x Up y\n", {"y", "x"}},
        {"a key on CONTINUE is still dropped", Enters(kGeneralFields) + "key z Up w\n" + kSettle,
         {"", "", "", "", "", "", "", "", "", "", "", "", "", "w"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        // Leaves the page by the mouse, wherever the focus is.
        RunJoinform(ApplyWith({1}) + c.keys + kSettle + "click 470 447\n" + kSettle +
                    "type still on the artist page\n");
        // The words typed after the click belong to the artist page, which is not ended, so the
        // file has the general section alone.
        const auto lines = CrLfLines(dir.read("APPLY.TXT"));
        ASSERT_EQ(lines.size(), 18u);
        const size_t answerLine[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17};
        for (size_t k = 0; k < c.answers.size(); ++k) {
            const std::string& line = lines[answerLine[k]];
            // Every label ends in a blank; an answer follows it.
            EXPECT_EQ(line.substr(line.size() - c.answers[k].size()), c.answers[k])
                << "field " << k + 1 << ": " << line;
            // For an empty answer the comparison above compares two empty strings and holds for
            // every line, so this check is what proves that nothing was typed there. In the last
            // case it shows that z reached none of the first 13 fields.
            EXPECT_EQ(line.back() == ' ', c.answers[k].empty()) << "field " << k + 1 << ": " << line;
        }
    }
}

TEST(FormPages, AClickMovesTheFocusAndTheEditorGoesOnAfterTheText) {
    ScratchDirectory dir;
    // Field 1 grows from ab to abc after the click on its corner, to abcd after two clicks that
    // hit no item, and to abcde after the right and middle presses on CONTINUE. The last click is
    // on the button's bottom-right corner and ends the page.
    const auto result =
        RunJoinform(ApplyWith({1}) + "type ab\nclick 300 187\nshot onAge\ntype x\n" +
                    "click 135 140\ntype c\n" +  // the frame's corner counts
                    "click 600 300\n" + kSettle + "click 137 420\n" + kSettle + "type d\n" +  // outside every item
                    kPointerOnContinue + "press right\nrelease right\npress middle\n" +
                    "release middle\ntype e\nshot stillGeneral\n" + "click 500 455\nshot artist\n");
    ASSERT_EQ(result.status, 124);
    EXPECT_EQ(FocusedItem(result.shots.at("onAge"), kGeneralRects), 3);
    EXPECT_EQ(FocusedItem(result.shots.at("stillGeneral"), kGeneralRects), 1);
    EXPECT_EQ(FocusedItem(result.shots.at("artist"), kArtistRects), 1);
    const auto lines = CrLfLines(dir.read("APPLY.TXT"));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[3], "Handle    : abcde");
    EXPECT_EQ(lines[5], "Age       : x");
}

TEST(FormPages, APressOnContinueEndsThePageWithoutWaitingForTheRelease) {
    ScratchDirectory dir;
    // Starts as true, so the check fails if the action at the picture is not reached.
    bool fileAtPress = true;
    // Only the name check runs the action; held, artist and after are still taken as pictures.
    auto options = AtShot("check", [&] { fileAtPress = std::filesystem::exists("APPLY.TXT"); });
    // Held over field 3, the button re-selects it on every pass and writes nothing;
    // moved over CONTINUE it ends the page, still held, and only that page.
    const auto result =
        RunJoinform(ApplyWith({1}) + "mouse 300 187\npress\nshot check\nshot held\n" + kPointerOnContinue + kSettle +
                        "shot artist\nrelease\n" + kSettle + "shot after\n",
                    options);
    ASSERT_EQ(result.status, 124);
    EXPECT_FALSE(fileAtPress);
    EXPECT_EQ(FocusedItem(result.shots.at("held"), kGeneralRects), 3);
    // Taken before and after the release: neither the button still held over CONTINUE nor letting
    // it go may move the artist page on.
    for (const char* shot : {"artist", "after"}) {
        EXPECT_EQ(FocusedItem(result.shots.at(shot), kArtistRects), 1) << shot;
        EXPECT_TRUE(Bevelled(result.shots.at(shot), 40, 140, 355, 155)) << shot << ": the artist page's first label";
    }
    EXPECT_EQ(CrLfLines(dir.read("APPLY.TXT")).size(), 18u);
}

TEST(FormPages, AClickThatEndedAPageIsNotSeenByTheNext) {
    ScratchDirectory dir;
    const auto result = RunJoinform(ApplyWith({1}) + "click 470 447\ntype x\nkey Enter\nshot artist\n");
    ASSERT_EQ(result.status, 124);
    // Typing x and pressing Enter takes the artist page from field 1 to 2. Had it seen the old
    // click, it would have ended and written a second section.
    EXPECT_EQ(FocusedItem(result.shots.at("artist"), kArtistRects), 2) << "the pointer still rests on CONTINUE";
    EXPECT_EQ(CrLfLines(dir.read("APPLY.TXT")).size(), 18u);
}

TEST(FormPages, TheDistroFocusSkipsTheLabelRowAndLongAnswersRunPastTheFrame) {
    ScratchDirectory dir;
    const std::string full(58, 'W');
    // Eight Enters lead from field 1 to 9 and the ninth to field 10, over the label row. Plain
    // keys are enough here, since CONTINUE gets the focus only with the last one.
    const auto result = RunJoinform(ApplyWith({4}) + EmptyPage(14) + Enters(8) + "shot field9\nkey Enter\n" +
                                    "shot field10\ntype " + full + "\nshot full\nkey Down\nshot continue\n");
    ASSERT_EQ(result.status, 124);
    EXPECT_EQ(FocusedItem(result.shots.at("field9"), kDistroRects), 9);
    EXPECT_EQ(FocusedItem(result.shots.at("field10"), kDistroRects), 10);
    EXPECT_EQ(FocusedItem(result.shots.at("continue"), kDistroRects), 11);
    // The 58th character's cell is x 512..517, 18 dots past the frame's right edge at 500.
    const Snapshot& s = result.shots.at("full");
    // Stays 0 when no dark dot is found, which then fails the lower bound. Text starts 5 dots into
    // the field, at x 170, and each character takes 6 dots, so the 58th starts at 170 + 57 * 6 =
    // 512.
    int rightmost = 0;
    for (int y = 344; y <= 351; ++y)  // the rows of the characters, not the cursor's
        for (int x = 503; x < 540; ++x)
            if (s.dot(x, y) == 8) rightmost = std::max(rightmost, x);
    EXPECT_GE(rightmost, 512);
    EXPECT_LE(rightmost, 517);
}

TEST(FormPages, OnTheParagraphPageContinueIgnoresTypingAndTheLinesWrapAround) {
    ScratchDirectory dir;
    const auto result =
        RunJoinform(ApplyWith({3}) + EmptyPage(14) + EmptyPage(6) + Enters(10) + "shot before\n" + "type ab\n" +
                    ContinueKey("c") + "shot after\n" + ContinueKey("Down") + "shot line1\nkey Up\n" +
                    ContinueKey("Up") + "shot line10\nkey Down\n" + ContinueKey("Enter") + "shot closing\n");
    ASSERT_EQ(result.status, 124);
    EXPECT_EQ(FocusedItem(result.shots.at("before"), kParagraphRects), 11);
    // Comparing the whole picture also catches a stray character or cursor outside the fields.
    EXPECT_EQ(result.shots.at("before").planar, result.shots.at("after").planar) << "nothing drawn";
    EXPECT_EQ(FocusedItem(result.shots.at("line1"), kParagraphRects), 1);
    EXPECT_EQ(FocusedItem(result.shots.at("line10"), kParagraphRects), 10);
    const auto lines = CrLfLines(dir.read("APPLY.TXT"));
    ASSERT_EQ(lines.size(), 18u + 16u + 16u);
    for (size_t i = 40; i < 50; ++i) EXPECT_EQ(lines[i], "   ");
}
