#include "platform/services/text_screen.h"

#include <algorithm>
#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/services/error_line.h"

namespace platform {

namespace {

void newLine() {
    Machine& pc = Pc();
    CrtState& c = Services().crt;
    c.cursorX = 1;
    if (c.cursorY < pc.video.textRows()) {
        ++c.cursorY;
    } else {
        pc.video.scrollTextUp(c.textAttr());
    }
}

bool inTextMode() {
    const VideoMode mode = Pc().video.mode();
    return mode == VideoMode::Text80x25 || mode == VideoMode::Text80x50;
}

}  // namespace

void TextMode(int mode) {
    Machine& pc = Pc();
    pc.setBiosMode((mode & Font8x8) ? VideoMode::Text80x50 : VideoMode::Text80x25);
    CrtState& c = Services().crt;
    c = CrtState{};
    pc.video.fillText(' ', c.textAttr());
}

void ClrScr() {
    CrtState& c = Services().crt;
    Pc().video.fillText(' ', c.textAttr());
    c.cursorX = c.cursorY = 1;
}

void WriteCharSlow(uint8_t character) {
    Machine& pc = Pc();
    CrtState& c = Services().crt;
    switch (character) {
        case 7: return;  // bell
        case 8:
            if (c.cursorX > 1) --c.cursorX;
            return;
        case 10:
            if (c.cursorY < pc.video.textRows()) ++c.cursorY;
            else pc.video.scrollTextUp(c.textAttr());
            return;
        case 13:
            c.cursorX = 1;
            return;
        default:
            break;
    }
    pc.video.setTextCell(c.cursorX - 1, c.cursorY - 1, character, c.textAttr());
    if (++c.cursorX > 80) newLine();
}

void WriteLineEnd() { newLine(); }

void WriteText(std::string_view text) {
    for (size_t i = WritePrintedRun(text); i < text.size(); ++i) WriteChar(static_cast<uint8_t>(text[i]));
}

size_t WritePrintedRun(const char* text, size_t length, size_t readable) {
    Machine& pc = Pc();
    CrtState& c = Services().crt;
    if (c.cursorX < 1 || c.cursorX >= 80 || static_cast<unsigned>(c.cursorY - 1) >= unsigned(pc.video.textRows()))
        return 0;
    // None of these moves the cursor off its line: one store loop.
    uint16_t* cell = pc.video.textRow(c.cursorY - 1) + (c.cursorX - 1);
    const size_t end = std::min(length, static_cast<size_t>(80 - c.cursorX));
    const uint16_t attribute = static_cast<uint16_t>(c.textAttr() << 8);
    size_t i = 0;
#ifdef __SSE2__
    static_assert(VideoCard::kTextSlack >= 16);
    if (readable >= 16) {
        // The first 16 bytes as cells, the control codes among them found at
        // once, and the cells before the first (and before `end`) blended
        // into the row's: the cells after them are written back unchanged.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
        const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(control)) | 0x10000u;
        const size_t printed = std::min<size_t>(static_cast<size_t>(std::countr_zero(marks)), end);
        alignas(16) static constexpr uint16_t kTaken[32] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                            0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        const uint16_t* taken = kTaken + 16 - std::min<size_t>(printed, 16);
        const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute >> 8));
        __m128i* row = reinterpret_cast<__m128i*>(cell);
        const auto blend = [](__m128i mask, __m128i fresh, __m128i old) {
            return _mm_or_si128(_mm_and_si128(mask, fresh), _mm_andnot_si128(mask, old));
        };
        const __m128i low = blend(_mm_loadu_si128(reinterpret_cast<const __m128i*>(taken)),
                                  _mm_unpacklo_epi8(bytes, attributes), _mm_loadu_si128(row));
        const __m128i high = blend(_mm_loadu_si128(reinterpret_cast<const __m128i*>(taken + 8)),
                                   _mm_unpackhi_epi8(bytes, attributes), _mm_loadu_si128(row + 1));
        _mm_storeu_si128(row, low);
        _mm_storeu_si128(row + 1, high);
        i = printed;
        if (printed < 16) {
            pc.video.touch(i);
            c.cursorX += static_cast<int>(i);
            return i;
        }
    }
#endif
    for (; i < end && static_cast<uint8_t>(text[i]) >= 32; ++i)
        cell[i] = static_cast<uint16_t>(attribute | static_cast<uint8_t>(text[i]));
    pc.video.touch(i);
    c.cursorX += static_cast<int>(i);
    return i;
}

uint8_t ReadKey() {
    Machine& pc = Pc();
    pc.inputPoll();
    pc.waitForKey();
    return pc.keyboard.takeCode();
}

void ReadLine() {
    while (ReadKey() != 13) {
    }
}

void Delay(uint32_t milliseconds) { Pc().clock.delay(milliseconds); }

void ConsoleLine(std::string_view text) {
    if (inTextMode()) {
        WriteText(text);
        WriteLineEnd();
    }
    ErrorLine(std::string(text));
}

void SetVideoMode(uint8_t mode) {
    if (mode == 0x13) {
        Pc().setBiosMode(VideoMode::Linear320x200);
    } else {
        TextMode(CO80);
    }
}


}  // namespace platform
