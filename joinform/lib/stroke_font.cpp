#include "joinform/lib/stroke_font.h"

#include <array>
#include <charconv>

#include "joinform/lib/stroke_interpreter.h"

namespace joinform {

namespace {

// The font: the space and 45 glyphs, searched from the top. Kept exactly as
// the font was written, the lower-case "b"s and the final ";" of "]" included;
// "8" is the same drawing as "B".
struct Glyph {
    char key;
    std::string_view strokes;
};
constexpr std::array<Glyph, 46> kGlyphTable{{
    {' ', "BR4;BR4"},
    {'A', "U4;U4;E4;F4;D4;L4;L4;R4;R4;D4"},
    {'B', "U4;U4;U4;R4;R4;D4;L4;L4;R4;R4;D4;D4;L4;L4;R4;R4"},
    {'C', "R4;R4;L4;L4;U4;U4;U4;R4;R4;BD4;BD4;BD4"},
    {'D', "R4;L4;U4;U4;U4;R4;F4;D4;G4;BR4"},
    {'E', "R4;R4;L4;L4;U4;U4;R4;L4;U4;R4;R4;BD4;BD4;BD4"},
    {'F', "U4;U4;R4;L4;U4;R4;R4;BD4;BD4;BD4"},
    {'G', "R4;R4;U4;L4;R4;D4;L4;L4;U4;U4;U4;R4;R4;BD4;BD4;BD4"},
    {'H', "U4;U4;U4;D4;R4;R4;U4;D4;D4;D4"},
    {'I', "R4;U4;U4;U4;L4;R4;R4;L4;D4;D4;D4;R4"},
    {'J', "R4;U4;U4;U4;L4;R4;R4;BD4;BD4;BD4"},
    {'K', "U4;U4;U4;D4;E4;G4;F4;F4"},
    {'L', "U4;U4;U4;D4;D4;D4;R4;R4"},
    {'M', "U4;U4;U4;F4;E4;D4;D4;D4"},
    {'N', "U4;U4;U4;F4;F4;U4;U4;D4;D4;D4"},
    {'O', "R4;R4;L4;L4;U4;U4;U4;R4;R4;D4;D4;D4"},
    {'P', "U4;U4;U4;R4;R4;D4;L4;L4;R4;R4;BD4;BD4"},
    {'Q', "R4;R4;L4;L4;U4;U4;U4;R4;R4;D4;D4;D4;L4;U4;D4;D4;U4;R4"},
    {'R', "U4;U4;U4;R4;R4;D4;L4;L4;F4;F4"},
    {'S', "R4;R4;U4;U4;L4;L4;U4;R4;R4;BD4;BD4;BD4"},
    {'T', "BR4;U4;U4;U4;L4;R4;R4;BD4;BD4;BD4"},
    {'U', "U4;U4;U4;D4;D4;D4;R4;R4;U4;U4;U4;D4;D4;D4"},
    {'V', "BR4;H4;U4;U4;BR4;BR4;D4;D4;G4;BR4"},
    {'W', "U4;U4;U4;D4;D4;D4;E4;F4;U4;U4;U4;D4;D4;D4"},
    {'X', "E4;E4;G4;H4;F4;F4"},
    {'Y', "BR4;U4;U4;H4;F4;E4;G4;D4;D4;BR4"},
    {'Z', "R4;R4;L4;L4;E4;E4;E4;L4;L4;R4;R4;G4;G4;G4;R4;R4"},
    {'.', "R0;BR4;BR4"},
    {'0', "U4;U4;U4;R4;R4;D4;D4;D4;L4;L4;R4;R4"},
    {'1', "BR4;U4;U4;U4;D4;D4;D4;BR4"},
    {'2', "U4;U4;R4;R4;U4;L4;L4;R4;R4;D4;BD4;BD4;L4;L4;R4;R4"},
    {'3', "R4;R4;U4;U4;L4;R4;U4;L4;L4;R4;R4;D4;D4;D4"},
    {'4', "BU4;BU4;U4;D4;R4;R4;U4;D4;D4;D4"},
    {'5', "R4;R4;U4;U4;L4;L4;U4;R4;R4;BD4;BD4;D4"},
    {'6', "U4;U4;U4;R4;R4;L4;L4;D4;R4;R4;D4;D4;L4;L4;R4;R4"},
    {'7', "BU4;BU4;BU4;R4;R4;D4;D4;D4"},
    {'8', "U4;U4;U4;R4;R4;D4;L4;L4;R4;R4;D4;D4;L4;L4;R4;R4"},
    {'9', "BR4;BR4;U4;U4;U4;L4;L4;D4;R4;R4;D4;D4"},
    {'$', "U4;D4;R4;R4;U4;U4;L4;L4;U4;R4;R4;L4;U4;D4;D4;D4;D4;D4;U4;R4"},
    {',', "R4;D4;U4;L4;bR4;BR4"},
    {'?', "BR4;BU4;U4;R4;U4;L4;L4;D4;U4;R4;BD4;BD4;BD4;D0;BR4"},
    {'[', "bR4;R4;L4;U4;U4;U4;R4;bD4;bD4;bD4"},
    {']', "bR4;R4;U4;U4;U4;L4;R4;bD4;bD4;BD4;"},
    {'-', "bU4;BU2;R4;R4;BD4;BD2"},
    {'=', "bU4;R4;R4;BU4;L4;L4;BD4;BD4;BR4;BR4"},
    {'/', "E4;E4;BD4;BD4"},
}};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Entry of each byte in the glyph table, -1 for none; the first equal key wins.
constexpr std::array<int8_t, 256> kGlyphIndex = [] {
    std::array<int8_t, 256> index{};
    index.fill(-1);
    for (size_t i = kGlyphTable.size(); i-- > 0;)
        index[static_cast<unsigned char>(kGlyphTable[i].key)] = static_cast<int8_t>(i);
    return index;
}();

// DrawStrokes on a string the routine put together; no copy is made.
void run(std::string_view commands) {
    const StrokeFault fault = ExecuteStrokes(commands);
    if (fault != StrokeFault::None) ReportStrokeFault(fault);
}

// A short command string built in place: letters and decimal numbers.
class Commands {
public:
    Commands& text(std::string_view part) {
        for (char c : part)
            if (length_ < sizeof buffer_) buffer_[length_++] = c;
        return *this;
    }
    Commands& number(int16_t n) {
        length_ = static_cast<size_t>(std::to_chars(buffer_ + length_, buffer_ + sizeof buffer_, n).ptr - buffer_);
        return *this;
    }
    std::string_view view() const { return {buffer_, length_}; }

private:
    char buffer_[40];  // the longest: "S4;BM+1,+0;S" and a scale of six characters
    size_t length_ = 0;
};

constexpr std::string_view kSpace = "BR4;BR4";
constexpr std::string_view kBackToCellStart = "BL4;BL4";
constexpr std::string_view kOneDotRight = "S4;BM+1,+0;S";
constexpr std::string_view kGap = "S4;BR2";

}  // namespace

std::string_view GlyphStrokes(char character) {
    const int8_t entry = kGlyphIndex[static_cast<unsigned char>(upper(character))];
    return entry < 0 ? std::string_view{} : kGlyphTable[static_cast<size_t>(entry)].strokes;
}

void StrokeText(const int16_t& x, const int16_t& y, const int16_t& size, const int16_t& weight,
                const std::string& text, const int16_t& colour, const int16_t& angle) {
    MovePen(x, y);
    for (const char c : text) {
        const bool lowerCase = c >= 'a' && c <= 'z';
        const auto scale = static_cast<int16_t>(lowerCase ? size : size + 1);
        run(Commands().text("S").number(scale).text("C").number(colour).text("TA").number(angle).view());
        const char u = upper(c);
        int16_t copies = weight;
        if (u == ' ') {
            // Blank moves only: the copies cover the same ground again.
            for (;;) {
                run(kSpace);
                if (copies <= 0) break;
                --copies;
                run(kBackToCellStart);
            }
        } else if (const std::string_view glyph = GlyphStrokes(u); !glyph.empty()) {
            Commands shift;
            shift.text(kOneDotRight).number(scale);
            for (;;) {
                run(glyph);
                if (copies <= 0) break;
                run(shift.view());
                --copies;
                run(kBackToCellStart);
            }
        }
        // A character without a glyph draws nothing, whatever its weight:
        // the copies would only walk the pen back.
        run(kGap);
    }
}

}  // namespace joinform
