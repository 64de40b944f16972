#include "platform/services/text_screen.h"

#include <algorithm>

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

size_t WritePrintedRun(std::string_view text) {
    Machine& pc = Pc();
    CrtState& c = Services().crt;
    if (c.cursorX < 1 || c.cursorX >= 80 || static_cast<unsigned>(c.cursorY - 1) >= unsigned(pc.video.textRows()))
        return 0;
    // None of these moves the cursor off its line: one store loop.
    uint16_t* cell = pc.video.textRow(c.cursorY - 1) + (c.cursorX - 1);
    const size_t end = std::min(text.size(), static_cast<size_t>(80 - c.cursorX));
    const uint16_t attribute = static_cast<uint16_t>(c.textAttr() << 8);
    size_t i = 0;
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

void PortOut(uint16_t port, uint8_t value) { Pc().dac.writePort(port, value); }

}  // namespace platform
