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

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/crt.h"
#include "platform/graph.h"

namespace ansiview {

using namespace platform;

namespace {

ViewerStateRecord& S = ViewerState;

// ANSI colour digit -> screen attribute.
constexpr uint8_t ColourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool isFinal(uint8_t c) {
    switch (c) {
        case 'm': case 'A': case 'B': case 'C': case 'D': case 'H': case 'J':
        case 'K': case 'f': case 'h': case 'l': case 'p': case 's': case 'u':
            return true;
        default:
            return false;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The number of the piece of `text` of up to `count` characters from
// `position` (1-based): leading spaces, one sign, "$" for hexadecimal, then
// digits and nothing else. False (value 0) when the piece does not read.
bool readNumber(const std::string& text, size_t position, size_t count, int& value) {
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

// The colour digit right after the first occurrence of `pattern`.
bool digitAfter(const std::string& text, const char* pattern, int& digit) {
    const size_t at = text.find(pattern);
    return at != std::string::npos && readNumber(text, at + 3, 1, digit);
}

bool contains(const std::string& text, const char* pattern) { return text.find(pattern) != std::string::npos; }

int16_t add(int16_t value, int delta) { return static_cast<int16_t>(value + delta); }

void clearScreenOfCurrentKind() {
    if (S.OverviewView) ClearOverviewScreen();
    else if (S.GraphicsView) ClearDevice();
    else ClrScr();
}

void cursorPosition(const std::string& text) {
    int row = 0;
    const size_t semicolon = text.find(';');
    if (semicolon != std::string::npos) {
        if (readNumber(text, 2, 2, row) || readNumber(text, 2, 1, row)) S.CursorY = static_cast<int16_t>(row);
        else S.CursorY = 1;
        int column = 0;
        if (readNumber(text, semicolon + 2, 3, column)) S.CursorX = static_cast<int16_t>(column - 1);
    } else if (text == "[") {
        S.CursorX = 0;
        S.CursorY = 1;
    } else {
        if (!readNumber(text, 2, 2, row)) readNumber(text, 2, 1, row);
        S.CursorY = static_cast<int16_t>(row);
        S.CursorX = 0;
    }
}

}  // namespace

void ReadEscape() {
    TextFile& file = S.ArtFile;
    S.LastChar = file.read();
    if (S.LastChar != '[') return;
    std::string& text = S.SequenceText;
    text.clear();
    do {
        if (text.size() < kSequenceLimit) text.push_back(static_cast<char>(S.LastChar));
        // A sequence still open where the file ends (its physical end or a
        // SUB) ends there and is dropped: nothing after the end is read.
        if (file.eof()) return;
        S.LastChar = file.read();
    } while (!isFinal(S.LastChar));
    ExecuteSequence(text, S.LastChar);
}

void ExecuteSequence(const std::string& text, uint8_t final) {
    int n = 0;
    const bool reads = readNumber(text, 2, 3, n);
    const bool bare = text == "[";
    switch (final) {
        case 'm':
            ApplyAttributes(text);
            break;
        case 'A':
            S.CursorY = add(S.CursorY, -n - (bare ? 1 : 0));
            break;
        case 'B':
            S.CursorY = add(S.CursorY, n + (bare ? 1 : 0));
            break;
        case 'C':
            S.CursorX = add(S.CursorX, n);
            if (S.CursorX > 80) {
                S.CursorY = add(S.CursorY, 1);
                S.CursorX = add(S.CursorX, -81);
            }
            if (bare) S.CursorX = add(S.CursorX, 1);
            break;
        case 'D':
            if (reads) S.CursorX = add(S.CursorX, -n);
            if (S.CursorX < 1) S.CursorX = 0;
            if (bare) S.CursorX = add(S.CursorX, -1);
            break;
        case 's':
            S.SavedX = S.CursorX;
            S.SavedY = S.CursorY;
            break;
        case 'u':
            S.CursorX = S.SavedX;
            S.CursorY = S.SavedY;
            break;
        case 'H':
            cursorPosition(text);
            break;
        case 'J':
            S.CursorX = 0;
            S.CursorY = 1;
            S.Foreground = 7;
            S.Background = 0;
            S.BoldOffset = 0;
            TextColor(7);
            TextBackground(0);
            clearScreenOfCurrentKind();
            break;
        case 'h':
            if (text.size() < 2 || text[1] != '=') break;
            S.TallText = text == "[=50" || text == "[=43";
            if (!S.GraphicsView) TextMode(S.TallText ? CO80 + Font8x8 : CO80);
            clearScreenOfCurrentKind();
            S.CursorX = 0;
            S.CursorY = 1;
            break;
        default:  // K, f, l, p only end the sequence
            break;
    }
}

void ApplyAttributes(const std::string& text) {
    // Each pattern counts at its first occurrence only. A colour digit of 8
    // or 9 has no entry in the colour map and changes nothing.
    int d = 0;
    if (contains(text, "[0") || contains(text, ";0")) {
        S.Foreground = 7;
        S.Background = 0;
        S.BoldOffset = 0;
    }
    if (digitAfter(text, "[3", d) && d <= 7) S.Foreground = static_cast<uint8_t>(S.BoldOffset + ColourMap[d]);
    if (digitAfter(text, ";3", d) && d <= 7) S.Foreground = static_cast<uint8_t>(S.BoldOffset + ColourMap[d]);
    if (digitAfter(text, "[4", d) && d <= 7) S.Background = ColourMap[d];
    if (digitAfter(text, ";4", d) && d <= 7) S.Background = ColourMap[d];
    if (contains(text, "[1") || contains(text, ";1")) S.BoldOffset = 8;
    if (S.Foreground < 8 && S.BoldOffset == 8) S.Foreground = static_cast<uint8_t>(S.Foreground + 8);
}

}  // namespace ansiview
