// The escape interpreter: reads the rest of an ESC sequence from the art file
// and changes the cursor counters, the colours or the screen.
//
// Parameters are not split into a list: the collected text is searched for
// fixed patterns and fixed character positions. That loose reading decides
// how art files look in this viewer (one foreground and one background change
// per sequence, the ";" one winning; bold that stays on; ESC[m changing
// nothing; rows read from two characters; no position ever clamped), so it is
// kept exactly.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "ansiview/byte_words.h"
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/text_screen.h"

namespace ansiview {

using namespace platform;

namespace {

// ANSI colour digit -> screen attribute.
constexpr uint8_t ColourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The fourteen characters that end a sequence.
constexpr auto kFinal = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("mABCDHJKfhlpsu")) table[c] = true;
    return table;
}();

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The number of the piece of `text` of up to `count` characters from
// `position` (1-based): leading spaces, one sign, "$" for hexadecimal, then
// digits and nothing else. False (value 0) when the piece does not read.
// Inlined: in WebAssembly a view handed to a call goes through memory, and
// a cursor move reads its number in the middle of a viewing.
[[gnu::always_inline]] inline bool readNumber(std::string_view text, size_t position, size_t count, int& value) {
    value = 0;
    if (position < 1 || position > text.size()) return false;
    const size_t end = std::min(text.size(), position - 1 + count);
    size_t i = position - 1;
    while (i < end && text[i] == ' ') ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < end && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == end) return false;
    int result = 0;
    for (; i < end; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0 || digit >= base) return false;
        result = result * base + digit;  // at most three characters: no overflow
    }
    value = negative ? -result : result;
    return true;
}

// Where each two-character pattern ("[" or ";", then "0", "1", "3" or "4")
// first occurs in a sequence text, found in one pass.
struct Patterns {
    static constexpr uint8_t kNone = 255;  // a text has at most 255 characters
    // Row of a pair's first character (1 "[", 2 ";", 0 any other) and column
    // of its second (0..4 the digits "0".."4", 5 any other): row 0 and
    // column 5 gather the pairs that are no pattern.
    static constexpr auto kRow = [] {
        std::array<uint8_t, 256> table{};
        table['['] = 1;
        table[';'] = 2;
        return table;
    }();
    static constexpr auto kColumn = [] {
        std::array<uint8_t, 256> table{};
        table.fill(5);
        for (int d = 0; d <= 4; ++d) table['0' + d] = static_cast<uint8_t>(d);
        return table;
    }();
    uint8_t at[3][6];

    explicit Patterns(std::string_view text) {
        std::memset(at, kNone, sizeof at);
        // Walked from the end and written every time, each slot is left
        // holding its first occurrence, with no test per character.
        for (size_t i = text.size() < 2 ? 0 : text.size() - 1; i-- > 0;) {
            at[kRow[static_cast<uint8_t>(text[i])]][kColumn[static_cast<uint8_t>(text[i + 1])]] =
                static_cast<uint8_t>(i);
        }
    }
    uint8_t first(char lead, char digit) const { return at[lead == ';' ? 2 : 1][digit - '0']; }
    bool has(char digit) const { return first('[', digit) != kNone || first(';', digit) != kNone; }
    // The character after the pattern, when it is a digit (a one-character
    // number reads only then).
    bool digitAfter(std::string_view text, char lead, char digit, int& d) const {
        const size_t where = first(lead, digit);
        if (where == kNone || where + 2 >= text.size()) return false;
        const char c = text[where + 2];
        if (c < '0' || c > '9') return false;
        d = c - '0';
        return true;
    }
};

// Each pattern counts at its first occurrence only. A colour digit of 8 or
// 9 has no entry in the colour map and changes nothing.
ColourEffect colourEffect(std::string_view text) {
    const Patterns p(text);
    ColourEffect effect;
    effect.reset = p.has('0');
    effect.bold = p.has('1');
    int d = 0;
    // The ";" pattern after the "[" one: the later wins.
    if (p.digitAfter(text, '[', '3', d) && d <= 7) effect.foreground = static_cast<int8_t>(ColourMap[d]);
    if (p.digitAfter(text, ';', '3', d) && d <= 7) effect.foreground = static_cast<int8_t>(ColourMap[d]);
    if (p.digitAfter(text, '[', '4', d) && d <= 7) effect.background = static_cast<int8_t>(ColourMap[d]);
    if (p.digitAfter(text, ';', '4', d) && d <= 7) effect.background = static_cast<int8_t>(ColourMap[d]);
    return effect;
}

// Worked in locals with masks and stored once: the colours of art change at
// random, and a branch on them would be mispredicted half of the time.
[[gnu::always_inline]] inline void applyColourEffect(const ColourEffect& effect) {
    // Masks of all ones where a test holds.
    const auto when = [](bool test) { return static_cast<unsigned>(-static_cast<int>(test)); };
    const unsigned kept = ~when(effect.reset);
    unsigned foreground = (ViewerState().Foreground & kept) | (7 & ~kept), background = ViewerState().Background & kept;
    unsigned bold = ViewerState().BoldOffset & kept;
    const unsigned ink = when(effect.foreground >= 0), paper = when(effect.background >= 0);
    foreground = (foreground & ~ink) | ((bold + static_cast<unsigned>(effect.foreground)) & ink);
    background = (background & ~paper) | (static_cast<unsigned>(effect.background) & paper);
    const unsigned bolds = when(effect.bold);
    bold = (bold & ~bolds) | (8 & bolds);
    foreground += 8 & when(foreground < 8 && bold == 8);
    ViewerState().Foreground = static_cast<uint8_t>(foreground);
    ViewerState().Background = static_cast<uint8_t>(background);
    ViewerState().BoldOffset = static_cast<uint8_t>(bold);
}

int16_t add(int16_t value, int delta) { return static_cast<int16_t>(value + delta); }

void clearScreenOfCurrentKind() {
    if (ViewerState().OverviewView) ClearOverviewScreen();
    else if (ViewerState().GraphicsView) ClearDevice();
    else ClrScr();
}

void cursorPosition(std::string_view text) {
    int row = 0;
    const size_t semicolon = text.find(';');
    if (semicolon != std::string_view::npos) {
        if (readNumber(text, 2, 2, row) || readNumber(text, 2, 1, row)) ViewerState().CursorY = static_cast<int16_t>(row);
        else ViewerState().CursorY = 1;
        int column = 0;
        if (readNumber(text, semicolon + 2, 3, column)) ViewerState().CursorX = static_cast<int16_t>(column - 1);
    } else if (text == "[") {
        ViewerState().CursorX = 0;
        ViewerState().CursorY = 1;
    } else {
        if (!readNumber(text, 2, 2, row)) readNumber(text, 2, 1, row);
        ViewerState().CursorY = static_cast<int16_t>(row);
        ViewerState().CursorX = 0;
    }
}

void executeSequence(std::string_view text, uint8_t final);

// The sequence whose text the record holds, called with no view: the
// readers below would hand one over through memory in WebAssembly.
// Screen modes and clearing: no poll.
NEVER_WAITS("ansiview::*executeRecordedSequence*")
[[gnu::noinline]] void executeRecordedSequence(uint8_t final) {
    executeSequence(ViewerState().SequenceText.view(), final);
}

// Where a sequence stops: its final character, or the end of the file.
constexpr auto kFinalOrEnd = [] {
    std::array<bool, 256> table = kFinal;
    table[26] = true;
    return table;
}();

// A sequence that lies whole in the file's buffer (nearly every one) is
// found there in one scan and read at once.
bool readBufferedSequence(TextFile& file) {
    const std::string_view ahead = file.buffered();
    if (ahead.empty() || ahead[0] != '[') return false;
    // No parameter byte (0x30..0x3F) ends a sequence: those are passed over
    // 16 at once (then a word at a time), and the table decides from the
    // first other byte.
    size_t end = 1;
    unsigned skipped = 8;
    if (ahead.size() >= 17) {
        skipped = byte_words::FirstNotParameter16(ahead.data() + 1);
        end += skipped;
        skipped = skipped == 16 ? 8 : 0;  // on by words only past 16 of them
    }
    for (; skipped == 8 && end + 8 <= ahead.size(); end += skipped)
        skipped = byte_words::FirstMarked(byte_words::NotParameter(byte_words::Load(ahead.data() + end)));
    while (end < ahead.size() && !kFinalOrEnd[static_cast<uint8_t>(ahead[end])]) ++end;
    if (end == ahead.size() || ahead[end] == 26) return false;
    const uint8_t final = static_cast<uint8_t>(ahead[end]);
    const size_t length = std::min<size_t>(end, kSequenceLimit);
    // A short text is copied as 16 bytes, whatever its length: a copy of
    // the exact length branches on it.
    if (length <= 16 && ahead.size() >= 16) std::memcpy(ViewerState().SequenceText.buffer(), ahead.data(), 16);
    else std::memcpy(ViewerState().SequenceText.buffer(), ahead.data(), length);
    ViewerState().SequenceText.setLength(length);
    ViewerState().LastChar = final;
    file.consume(end + 1);
    // A short colour sequence (nearly every sequence of drawn art) has its
    // effect looked up, by the text in the file's buffer: a load of the
    // bytes just copied would wait for the copy.
    if (final == 'm' && length <= ColourEffects::kLongest && ahead.size() >= 16) {
        applyColourEffect(ViewerState().ColourMemo.find(ahead.data(), length, colourEffect));
        return true;
    }
    executeRecordedSequence(final);
    return true;
}

}  // namespace

void ReadEscape() {
    TextFile& file = ViewerState().ArtFile;
    if (readBufferedSequence(file)) return;
    uint8_t c = file.read();
    ViewerState().LastChar = c;
    if (c != '[') return;
    // Collected straight into the record, the length kept here: the loop
    // runs for every character of every sequence.
    char* text = ViewerState().SequenceText.buffer();
    size_t length = 0;
    text[length++] = static_cast<char>(c);
    const bool ended = !file.readWhile([&](uint8_t next) {
        c = next;
        if (kFinal[c]) return false;
        if (length < kSequenceLimit) text[length++] = static_cast<char>(c);
        return true;
    });
    ViewerState().LastChar = c;
    ViewerState().SequenceText.setLength(length);
    // A sequence still open where the file ends (its physical end or a SUB)
    // ends there and is dropped: nothing after the end is read.
    if (ended) return;
    executeRecordedSequence(c);
}

void ExecuteSequence(std::string_view text, uint8_t final) { executeSequence(text, final); }

namespace {

[[gnu::always_inline]] inline void executeSequence(std::string_view text, uint8_t final) {
    // n: the number of the (up to) three characters after "[".
    int n = 0;
    const bool reads = final >= 'A' && final <= 'D' && readNumber(text, 2, 3, n);
    const bool bare = text.size() == 1 && text[0] == '[';
    switch (final) {
        case 'm':
            ApplyAttributes(text);
            break;
        case 'A':
            ViewerState().CursorY = add(ViewerState().CursorY, -n - (bare ? 1 : 0));
            break;
        case 'B':
            ViewerState().CursorY = add(ViewerState().CursorY, n + (bare ? 1 : 0));
            break;
        case 'C':
            ViewerState().CursorX = add(ViewerState().CursorX, n);
            if (ViewerState().CursorX > 80) {
                ViewerState().CursorY = add(ViewerState().CursorY, 1);
                ViewerState().CursorX = add(ViewerState().CursorX, -81);
            }
            if (bare) ViewerState().CursorX = add(ViewerState().CursorX, 1);
            break;
        case 'D':
            if (reads) ViewerState().CursorX = add(ViewerState().CursorX, -n);
            if (ViewerState().CursorX < 1) ViewerState().CursorX = 0;
            if (bare) ViewerState().CursorX = add(ViewerState().CursorX, -1);
            break;
        case 's':
            ViewerState().SavedX = ViewerState().CursorX;
            ViewerState().SavedY = ViewerState().CursorY;
            break;
        case 'u':
            ViewerState().CursorX = ViewerState().SavedX;
            ViewerState().CursorY = ViewerState().SavedY;
            break;
        case 'H':
            cursorPosition(text);
            break;
        case 'J':
            ViewerState().CursorX = 0;
            ViewerState().CursorY = 1;
            ViewerState().Foreground = 7;
            ViewerState().Background = 0;
            ViewerState().BoldOffset = 0;
            TextColor(7);
            TextBackground(0);
            clearScreenOfCurrentKind();
            break;
        case 'h':
            if (text.size() < 2 || text[1] != '=') break;
            ViewerState().TallText = text == "[=50" || text == "[=43";
            if (!ViewerState().GraphicsView) TextMode(ViewerState().TallText ? CO80 + Font8x8 : CO80);
            clearScreenOfCurrentKind();
            ViewerState().CursorX = 0;
            ViewerState().CursorY = 1;
            break;
        default:  // K, f, l, p only end the sequence
            break;
    }
}

}  // namespace

void ApplyAttributes(std::string_view text) { applyColourEffect(colourEffect(text)); }

}  // namespace ansiview
