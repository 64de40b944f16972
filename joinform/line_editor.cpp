#include "joinform/line_editor.h"

#include "joinform/lib/mouse.h"
#include "joinform/lib/stroke_font.h"
#include "joinform/screen_mouse.h"
#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

thread_local int16_t ClickFlag = 0;

namespace {

constexpr int16_t kCell = 6;  // every character takes 6 dots, whatever its glyph
constexpr int kCursorColour = 8, kBackground = 7;

const std::string kUp{'\0', 72}, kDown{'\0', 80}, kEnter = "\r";
const std::string kEnd{'\0', 79}, kHome{'\0', 71}, kDelete{'\0', 83};
const std::string kLeft{'\0', 75}, kRight{'\0', 77}, kBackspace = "\b";

// The cursor is a 7-dot line in the row below the baseline.
void drawCursor(int16_t x, int16_t y, int colour) {
    platform::DrawLine(x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + kCell), static_cast<int16_t>(y + 1),
                       colour);
}

// Moves the image of the cells from `fromX` to `toX` (inclusive, rows y-7..y)
// so that it starts at `destinationX`, blanking where it was.
void moveCells(int16_t fromX, int16_t toX, int16_t y, int16_t destinationX) {
    const auto top = static_cast<int16_t>(y - 7);
    platform::ScreenBlock block;
    platform::SaveBlock(fromX, top, toX, y, block);
    platform::FillBox(fromX, top, toX, y, kBackground);
    platform::RestoreBlock(destinationX, top, block);
}

bool printable(const std::string& key) {
    if (key.size() != 1) return false;
    const auto code = static_cast<unsigned char>(key[0]);
    return code >= 32 && code <= 126;
}

}  // namespace

// The field already shows `text`; only typed characters are ever drawn, and
// insertions and deletions move the image of the rest of the line.
void EditLine(std::string& text, int16_t& x, const int16_t& y, const int16_t& size, const int16_t& weight,
              const int16_t& colour, const int16_t& maxLength, std::string& endKey, const std::string& firstKey) {
    const int16_t x0 = x;
    auto pos = static_cast<int16_t>(text.size());
    const auto cellX = [&](int cell) { return static_cast<int16_t>(x0 + kCell * cell); };
    const auto length = [&] { return static_cast<int16_t>(text.size()); };
    x = cellX(pos);

    // A call that a held button ends at once leaves the screen as it found
    // it, so it draws nothing: holding the button costs no drawing.
    int16_t mouseX = 0, mouseY = 0, left = 0, middle = 0, right = 0;
    bool mouseJustRead = false;
    if (firstKey.empty()) {
        ScreenMouseStatus(mouseX, mouseY, left, middle, right);
        if (left == 1) {
            ClickFlag = 1;
            return;
        }
        mouseJustRead = true;
    }

    MouseHide();
    drawCursor(x, y, kCursorColour);
    MouseShow();

    std::string key = firstKey;
    for (;; key.clear()) {
        if (key.empty()) {
            if (!mouseJustRead) ScreenMouseStatus(mouseX, mouseY, left, middle, right);
            mouseJustRead = false;
            if (left == 1) {
                MouseHide();
                drawCursor(x, y, kBackground);
                MouseShow();
                ClickFlag = 1;
                return;
            }
            key = platform::PollKey();
        }

        if (key == kUp || key == kDown || key == kEnter) {
            endKey = key;
            drawCursor(x, y, kBackground);
            return;
        }
        if (key == kEnd || key == kHome) {
            MouseHide();
            pos = key == kEnd ? length() : 0;
            drawCursor(x, y, kBackground);
            x = cellX(pos);
            drawCursor(x, y, kCursorColour);
            MouseShow();
        } else if (key == kDelete) {
            if (pos < length()) {
                text.erase(static_cast<size_t>(pos), 1);
                const int16_t n = length();
                MouseHide();
                moveCells(cellX(pos + 1), cellX(n + 2), y, cellX(pos));
                MouseShow();
            }
        } else if (key == kLeft || key == kRight) {
            const bool leftward = key == kLeft;
            if (leftward ? pos > 0 : pos < length()) {
                MouseHide();
                drawCursor(x, y, kBackground);
                pos = static_cast<int16_t>(pos + (leftward ? -1 : 1));
                x = static_cast<int16_t>(x + (leftward ? -kCell : kCell));
                drawCursor(x, y, kCursorColour);
                MouseShow();
            }
        } else if (key == kBackspace) {
            if (pos > 0) {
                MouseHide();
                --pos;
                const bool wasLast = pos == length() - 1;
                text.erase(static_cast<size_t>(pos), 1);
                if (!wasLast) {
                    const int16_t n = length();
                    moveCells(cellX(pos + 1), cellX(n + 1), y, cellX(pos));
                    drawCursor(x, y, kBackground);
                    x = static_cast<int16_t>(x - kCell);
                    drawCursor(x, y, kCursorColour);
                } else {
                    drawCursor(x, y, kBackground);
                    x = static_cast<int16_t>(x - kCell);
                    platform::FillBox(x, static_cast<int16_t>(y - 7), static_cast<int16_t>(x + kCell - 1), y,
                                      kBackground);
                    drawCursor(x, y, kCursorColour);
                }
                MouseShow();
            }
        } else if (printable(key) && length() < maxLength) {
            ++pos;
            MouseHide();
            if (length() >= pos) {
                text.insert(static_cast<size_t>(pos - 1), key);
                const int16_t n = length();
                moveCells(cellX(pos - 1), cellX(n), y, cellX(pos));
            } else {
                text += key;
            }
            drawCursor(x, y, kBackground);
            const int16_t angle = 0;
            StrokeText(x, y, size, weight, key, colour, angle);
            x = static_cast<int16_t>(x + kCell);
            drawCursor(x, y, kCursorColour);
            MouseShow();
        }
    }
}

}  // namespace joinform
