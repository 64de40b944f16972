// The answer pages: one engine driven by a fixed description of each page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "joinform/application_file.h"

namespace joinform {

// An item's rectangle runs from (x, y) to (x + w, y + h), both corners included.
struct FormItem {
    int16_t x, y, w, h;
};

// Something drawn once at page start: a resting, unfilled bevelled box from
// (x1, y1) to (x2, y2), or a text at (x1, y1) in dark grey at size 1.
struct Decoration {
    enum class Kind { Box, Text } kind;
    int16_t x1, y1, x2, y2;
    std::string text;

    static Decoration box(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return {Kind::Box, x1, y1, x2, y2, {}}; }
    static Decoration label(int16_t x, int16_t y, std::string text) {
        return {Kind::Text, x, y, 0, 0, std::move(text)};
    }
};

struct FormDescription {
    std::string title;  // drawn at (titleX, 135)
    int16_t titleX = 50;
    // Items 1..F are the answer fields, top to bottom; item F + 1 is CONTINUE.
    std::vector<FormItem> items;
    // Label boxes, field frames and texts, in drawing order.
    std::vector<Decoration> decorations;
    int16_t maxLength = 58;    // characters per answer
    Section section;           // written when the page is left
    int16_t clearWidth = 250;  // right edge of the title's clearing at page end

    int16_t fieldCount() const { return static_cast<int16_t>(items.size() - 1); }
};

// The CONTINUE button, the last item of every page.
inline constexpr FormItem kContinueItem{440, 440, 60, 15};

// Runs one page from its first drawing until CONTINUE, writes its section,
// clears its part of the screen and returns. The pointer is hidden on entry
// and on return.
void FormEngine(const FormDescription& description);

}  // namespace joinform
