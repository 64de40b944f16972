// The record reader over a table of records made here, as real files have
// them (sound and damaged), read from bytes, from a file's end and from a
// pack member; and the sound ones held against ansilove, an independent reader.
#include "packs/sauce_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "packs/art_pack.h"
#include "packs/text/member_name_text.h"
#include "support/legacy_zip.h"
#include "support/test_support.h"

namespace {

using platform::SauceRecord;

// A record's bytes as a writer lays them out; each text field as given,
// padded with `pad`.
struct RecordBytes {
    // The default date is a real one, so a record is sound unless a case changes it.
    std::string title, author, group, date = "19960102", font;
    uint32_t fileSize = 0;
    uint8_t dataType = 1, fileType = 1;
    uint16_t tInfo[4] = {80, 25, 0, 0};
    uint8_t commentCount = 0, flags = 0;
    char pad = ' ';

    // Lays the record out in its fixed order: 7 bytes of id and version, 83 of text, 16 of numbers
    // and 22 of font name, 128 in all. The tests rely on that size when they cut a record short or
    // work out where a comment block must begin.
    std::string bytes() const {
        std::string r = "SAUCE00";
        auto text = [&](const std::string& s, size_t n, char padding) {
            std::string field = s.substr(0, n);
            field.resize(n, padding);
            r += field;
        };
        // A value longer than its field is cut to the width and a shorter one is filled up, so no
        // text can shift the fields behind it.
        text(title, 35, pad);
        text(author, 20, pad);
        text(group, 20, pad);
        // The date is filled with spaces whatever `pad` is, so an empty date becomes eight spaces.
        text(date, 8, ' ');
        // Numbers go in low byte first: 0x1234 in two bytes is 0x34, then 0x12.
        auto number = [&](uint32_t v, size_t n) {
            for (size_t i = 0; i < n; ++i) r += static_cast<char>(v >> (8 * i) & 0xFF);
        };
        number(fileSize, 4);
        number(dataType, 1);
        number(fileType, 1);
        for (uint16_t t : tInfo) number(t, 2);
        number(commentCount, 1);
        number(flags, 1);
        text(font, 22, '\0');
        return r;
    }
};

// Five bytes of id, then 64 for each line, cut or filled with spaces: three lines make 5 + 3 * 64
// = 197 bytes. The block belongs directly in front of the record, and the record's commentCount
// has to be set separately to match.
std::string commentBlock(const std::vector<std::string>& lines) {
    std::string block = "COMNT";
    for (std::string line : lines) {
        line.resize(64, ' ');
        block += line;
    }
    return block;
}

const std::string kArt = "\x1b[1;33mMorning light\x1b[0m\r\n";

// The sound record that most cases start from, each then changing the one thing it is about. Its
// fileSize is the length of kArt.
RecordBytes morning() {
    RecordBytes r;
    r.title = "Morning";
    r.author = "artist";
    r.group = "group";
    r.font = "IBM VGA";
    r.fileSize = static_cast<uint32_t>(kArt.size());
    // The shifts bind before the ors, so this is 1 + 4 + 8 = 13: bit 0 for the colours, bits 1 and
    // 2 for the spacing, bits 3 and 4 for the aspect.
    r.flags = 0x01 | 2 << 1 | 1 << 3;  // iCE colours, nine-dot letters, stretched
    return r;
}

// What a reader must return: text already trimmed and in UTF-8, and an empty string or list where
// the record's own content is not usable.
struct Expected {
    bool found = true;
    std::string title, author, group, date, font;
    std::vector<std::string> comments;
    uint32_t fileSize = 0;
};

struct Case {
    std::string what;
    std::string file;
    Expected expected;
    // Cases marked false are still read by our reader in the first test; only the comparison with
    // ansilove passes over them.
    bool sound = true;  // one ansilove reads as we do
};

const Expected kNone{false, "", "", "", "", "", {}, 0};

// Builds the table afresh for each caller. Where a part of a record is damaged, the expectation is
// `full` with just that part emptied, since damage in one field must not cost the others.
std::vector<Case> cases() {
    std::vector<Case> table;
    const Expected full{true, "Morning", "artist", "group", "19960102", "IBM VGA", {}, static_cast<uint32_t>(kArt.size())};
    {
        RecordBytes r = morning();
        r.commentCount = 3;
        Expected e = full;
        // The blank line in the middle has to come back as an empty comment; dropping it would
        // move the third one up.
        e.comments = {"drawn for the release", "", "greets to all"};
        table.push_back({"complete, with comments", kArt + "\x1a" + commentBlock({"drawn for the release", "", "greets to all"}) + r.bytes(), e});
    }
    table.push_back({"no comments", kArt + "\x1a" + morning().bytes(), full});
    {
        RecordBytes r = morning();
        // A count without a COMNT block gives no comments, while the record itself is still read.
        r.commentCount = 4;
        table.push_back({"comments counted, their block missing", kArt + "\x1a" + r.bytes(), full, false});
    }
    {
        RecordBytes r = morning();
        // One comment needs 5 + 64 = 69 bytes in front of the record, and here there is just the
        // SUB.
        r.commentCount = 1;
        // A count that reaches back past the start of the file.
        table.push_back({"comments counted past the file's start", "\x1a" + r.bytes(), full, false});
        table.back().expected.fileSize = r.fileSize;
    }
    {
        RecordBytes r = morning();
        // The size is reported as the record states it, not checked against the art or corrected.
        r.fileSize = 99999;
        Expected e = full;
        e.fileSize = 99999;
        table.push_back({"a FileSize that does not match", kArt + "\x1a" + r.bytes(), e});
    }
    {
        RecordBytes r = morning();
        r.pad = '\0';
        table.push_back({"padded with NULs", kArt + "\x1a" + r.bytes(), full});
        // Text ends at the first NUL, so "old title" must not show. The lengths count that NUL and
        // what follows it: 7 + 1 + 9 = 17 and 6 + 1 + 2 = 9.
        r.title = std::string("Morning\0old title", 17);
        r.author = std::string("artist\0\x01\x02", 9);
        table.push_back({"garbage after a NUL", kArt + "\x1a" + r.bytes(), full, false});
    }
    {
        RecordBytes r = morning();
        // Spaces are trimmed from both ends, not just from the padded one; the single space inside
        // stays.
        r.title = "  Caf\x82 \xb0\xb1\xb2  ";
        r.author = "\x8e\x99";
        Expected e = full;
        e.title = "Café ░▒▓";
        e.author = "ÄÖ";
        table.push_back({"code page 437 letters", kArt + "\x1a" + r.bytes(), e});
        // A control byte never reaches a terminal or a title as itself.
        r.author = "\x8e\x99 \x01\x1b[2J\x7f";
        e.author = "ÄÖ ☺←[2J⌂";
        table.push_back({"control bytes shown as code page 437 draws them", kArt + "\x1a" + r.bytes(), e, false});
    }
    // Letters for a month, 30 February, all zeros, blanks and a thirteenth month: each gives an
    // empty date and leaves the other fields as they were.
    for (const std::string date : {"1996AB02", "19960230", "00000000", "        ", "19951301"}) {
        RecordBytes r = morning();
        r.date = date;
        Expected e = full;
        e.date = "";
        table.push_back({"a date that is no date: " + date, kArt + "\x1a" + r.bytes(), e, false});
    }
    {
        RecordBytes r = morning();
        // 2000 is divisible by 100 but also by 400, so it has a 29 February; a check that stopped
        // at the rule for centuries would refuse this date.
        r.date = "20000229";
        Expected e = full;
        e.date = "20000229";
        table.push_back({"a leap day", kArt + "\x1a" + r.bytes(), e});
    }
    // The SUB and 100 bytes of the record make 101, less than the 128 a record takes.
    table.push_back({"a file shorter than a record", "\x1a" + morning().bytes().substr(0, 100), kNone, false});
    // The record is found by its place at the end of the file, so a missing SUB does not matter.
    table.push_back({"a record with no SUB before it", kArt + morning().bytes(), full});
    {
        RecordBytes first = morning();
        first.title = "Old";
        RecordBytes second = morning();
        // The 69 bytes in front of the second record lie inside the first one and do not begin
        // with COMNT, so no comments are expected, and the title is the second record's.
        second.commentCount = 1;  // its block would be where the first record is
        table.push_back({"two records: the last is the file's", kArt + "\x1a" + first.bytes() + second.bytes(), full, false});
    }
    // Long enough to hold a record, but its last 128 bytes are all spaces and carry no id.
    table.push_back({"no record", kArt + std::string(200, ' '), kNone, false});
    table.push_back({"empty", "", kNone, false});
    {
        RecordBytes r;
        // The file is the 128 bytes of the record and nothing more. It must be found, with blanks
        // read as empty text.
        r.date = "";
        Expected e;
        e.fileSize = 0;
        table.push_back({"every text field empty", r.bytes(), e, false});
    }
    return table;
}

// Its ASSERT leaves just this helper, so the calling test goes on with the next case; `what` tells
// which one failed.
void expectFields(const std::optional<SauceRecord>& record, const Expected& e, const std::string& what) {
    ASSERT_EQ(record.has_value(), e.found) << what;
    // Reached without a record only when none was expected, so there is nothing more to compare.
    if (!record) return;
    EXPECT_EQ(record->version, "00") << what;
    EXPECT_EQ(record->title, e.title) << what;
    EXPECT_EQ(record->author, e.author) << what;
    EXPECT_EQ(record->group, e.group) << what;
    EXPECT_EQ(record->date, e.date) << what;
    EXPECT_EQ(record->font, e.font) << what;
    EXPECT_EQ(record->comments, e.comments) << what;
    EXPECT_EQ(record->fileSize, e.fileSize) << what;
}

// Each case is read three ways: from the whole bytes, from the tail cut out of them, and from a
// file on disk. All three must give the same fields, so a tail that is too short or a wrong seek
// shows up as a difference.
TEST(SauceRecord, ReadsWhatIsSoundOfEveryRecordFromBytesAndFromAFilesEnd) {
    testing_support::ScratchDirectory dir;
    for (const Case& c : cases()) {
        expectFields(platform::ReadSauceRecord(c.file), c.expected, c.what);
        expectFields(platform::ReadSauceRecord(platform::SauceTailOf(c.file)), c.expected, c.what + " (its tail)");
        dir.write("ART.ANS", c.file);
        expectFields(platform::ReadSauceRecordOfFile(dir.path() + "/ART.ANS"), c.expected, c.what + " (its file)");
    }
}

TEST(SauceRecord, NumbersAndFlagsAsTheRecordHoldsThem) {
    RecordBytes r = morning();
    r.dataType = 5;
    r.fileType = 40;
    // The four values differ, so swapped fields are noticed. 0x1234 would show a wrong byte order,
    // and 0xFFFF and 0x8001 would turn negative if read as signed 16-bit numbers.
    r.tInfo[0] = 0x1234;
    r.tInfo[1] = 0xFFFF;
    r.tInfo[2] = 7;
    r.tInfo[3] = 0x8001;
    const auto record = platform::ReadSauceRecord(r.bytes());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->dataType, 5);
    EXPECT_EQ(record->fileType, 40);
    EXPECT_EQ(record->tInfo1, 0x1234);
    EXPECT_EQ(record->tInfo2, 0xFFFF);
    EXPECT_EQ(record->tInfo3, 7);
    EXPECT_EQ(record->tInfo4, 0x8001);
    EXPECT_TRUE(record->iceColours());
    EXPECT_EQ(record->letterSpacing(), 2);
    EXPECT_EQ(record->aspectRatio(), 1);
    // 2 + 16 = 18: colours off, spacing 1, aspect 2. The two values are the reverse of those
    // above, so a getter that reads the other's bits fails in one of the two halves.
    r.flags = 1 << 1 | 2 << 3;
    const auto other = platform::ReadSauceRecord(r.bytes());
    EXPECT_FALSE(other->iceColours());
    EXPECT_EQ(other->letterSpacing(), 1);
    EXPECT_EQ(other->aspectRatio(), 2);
}

// 255 is the most a one-byte count can state, which makes the block 5 + 255 * 64 = 16325 bytes.
TEST(SauceRecord, TheLongestCommentBlockIsReadWholeFromAFilesEnd) {
    RecordBytes r = morning();
    r.commentCount = 255;
    std::vector<std::string> lines;
    // The x's make up for the digits, so each line is 5 + 58 = 63 characters: one short of the
    // field, leaving a single space to trim.
    for (int i = 0; i < 255; ++i) lines.push_back("line " + std::to_string(i) + std::string(58, 'x').substr(0, 58 - std::to_string(i).size()));
    const std::string file = std::string(100000, 'A') + "\x1a" + commentBlock(lines) + r.bytes();
    // Taking off the art and its SUB leaves block and record, 16325 + 128 = 16453 bytes. The tail
    // has to cover them all, or the first comments would be lost.
    ASSERT_LE(file.size() - 100001, platform::kSauceTailBytes);
    testing_support::ScratchDirectory dir;
    dir.write("LONG.ANS", file);
    const auto record = platform::ReadSauceRecordOfFile(dir.path() + "/LONG.ANS");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->comments, lines);
    EXPECT_EQ(platform::ReadSauceRecord(platform::SauceTailOf(file))->comments, lines);
    // A file that cannot be read gives no record rather than an exception.
    EXPECT_FALSE(platform::ReadSauceRecordOfFile(dir.path() + "/MISSING.ANS"));
    EXPECT_FALSE(platform::ReadSauceRecordOfFile(dir.path()));  // a folder
}

TEST(SauceRecord, OneInsideAPackMemberReadFromItsBytesEnd) {
    using testing_support::Compressed;
    RecordBytes r = morning();
    r.commentCount = 1;
    const std::string art = kArt + "\x1a" + commentBlock({"in the pack"}) + r.bytes();
    testing_support::ScratchDirectory dir;
    // LOGO.ANS is deflated, so its record can be found only in the unpacked bytes, not in the
    // archive's.
    dir.write("PACK.ZIP", testing_support::ZipArchive({Compressed("LOGO.ANS", 8, 0, art),
                                                       Compressed("PLAIN.ASC", 0, 0, "no record here")}));
    const auto opened = platform::ArtPack::Open(dir.path() + "/PACK.ZIP");
    ASSERT_TRUE(opened.pack) << opened.error;
    const auto record = platform::ReadSauceRecord(platform::SauceTailOf(opened.pack->find("LOGO.ANS")->bytes));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, "Morning");
    EXPECT_EQ(record->comments, std::vector<std::string>{"in the pack"});
    EXPECT_FALSE(platform::ReadSauceRecord(platform::SauceTailOf(opened.pack->find("PLAIN.ASC")->bytes)));
}

// Each missing part takes its own punctuation with it: no quotes without a title, no slash unless
// artist and group are both there, no comma when the year stands alone. The year is the date's
// first four digits.
TEST(SauceRecord, ItsCreditNamesWhatTheRecordHolds) {
    struct Credit {
        std::string title, author, group, date, credit;
    };
    const Credit cases[] = {
        {"Morning", "artist", "group", "19960102", "\"Morning\" by artist / group, 1996"},
        {"Morning", "artist", "", "", "\"Morning\" by artist"},
        {"Morning", "", "group", "19960102", "\"Morning\" by group, 1996"},
        {"", "artist", "", "19960102", "by artist, 1996"},
        {"Morning", "", "", "", "\"Morning\""},
        {"", "", "", "19960102", "1996"},
        {"", "", "", "", ""},
    };
    for (const Credit& c : cases) {
        SauceRecord record;
        record.title = c.title;
        record.author = c.author;
        record.group = c.group;
        record.date = c.date;
        EXPECT_EQ(platform::SauceCredit(record), c.credit);
    }
}

// ansilove -s prints a record's fields as "Key: value" lines, text as the
// record's bytes; the comments follow "Comments:" one line each.
std::map<std::string, std::string> ansiloveFields(const std::string& path, std::vector<std::string>& comments) {
    std::map<std::string, std::string> fields;
    std::istringstream out(testing_support::CommandOutput("ansilove -s '" + path + "' 2>/dev/null"));
    std::string line;
    bool inComments = false;
    while (std::getline(out, line)) {
        // This closing line would otherwise be taken for one more comment.
        if (line.rfind("Processed in", 0) == 0) break;
        const size_t colon = line.find(": ");
        // Once the comments have begun, lines are no longer split, since a comment may itself
        // contain ": ".
        if (!inComments && colon != std::string::npos) {
            const std::string key = line.substr(0, colon);
            fields[key] = line.substr(colon + 2);
            if (key == "Comments") {
                inComments = true;
                comments.push_back(fields[key]);
            }
        } else if (inComments) {
            comments.push_back(line);
        }
    }
    return fields;
}

// Trims first and converts afterwards, while a character is still one byte. For a string of spaces
// the first erase gets npos and empties it; the second then gets npos + 1 = 0, which is valid on
// an empty string.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return platform::Cp437ToUtf8(s);
}

TEST(SauceRecord, AgreesWithAnsiloveOnEverySoundRecord) {
    if (testing_support::CommandOutput("command -v ansilove").empty()) GTEST_SKIP() << "ansilove is not installed";
    testing_support::ScratchDirectory dir;
    for (const Case& c : cases()) {
        if (!c.sound) continue;
        dir.write("ART.ANS", c.file);
        std::vector<std::string> theirComments;
        auto theirs = ansiloveFields(dir.path() + "/ART.ANS", theirComments);
        const auto ours = platform::ReadSauceRecordOfFile(dir.path() + "/ART.ANS");
        ASSERT_TRUE(ours) << c.what;
        // A key that ansilove did not print reads as an empty string here, so output that is
        // missing altogether stops the test at this first check.
        ASSERT_EQ(theirs["Id"], "SAUCE v" + ours->version) << c.what;
        EXPECT_EQ(trimmed(theirs["Title"]), ours->title) << c.what;
        EXPECT_EQ(trimmed(theirs["Author"]), ours->author) << c.what;
        EXPECT_EQ(trimmed(theirs["Group"]), ours->group) << c.what;
        EXPECT_EQ(theirs["Date"], ours->date) << c.what;
        EXPECT_EQ(theirs["Datatype"], std::to_string(ours->dataType)) << c.what;
        EXPECT_EQ(theirs["Filetype"], std::to_string(ours->fileType)) << c.what;
        std::string flags = "0b";
        // Written from the top bit down, as ansilove prints them: 13 becomes 0b00001101.
        for (int bit = 7; bit >= 0; --bit) flags += ours->flags >> bit & 1 ? '1' : '0';
        EXPECT_EQ(theirs["Flags"], flags) << c.what;
        EXPECT_EQ(theirs["Tinfo1"], std::to_string(ours->tInfo1)) << c.what;
        EXPECT_EQ(theirs["Tinfo2"], std::to_string(ours->tInfo2)) << c.what;
        EXPECT_EQ(trimmed(theirs["Tinfos"]), ours->font) << c.what;
        // Their lines are trimmed and converted like ours. Blank ones at the end are dropped, so a
        // blank "Comments" line matches an empty list, while a blank between two comments still
        // has to match.
        std::vector<std::string> theirsTrimmed;
        for (const std::string& line : theirComments) theirsTrimmed.push_back(trimmed(line));
        while (!theirsTrimmed.empty() && theirsTrimmed.back().empty()) theirsTrimmed.pop_back();
        EXPECT_EQ(theirsTrimmed, ours->comments) << c.what;
    }
}

}  // namespace
