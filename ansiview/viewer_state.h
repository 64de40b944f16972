// The viewer's one record, read and written by every part of the viewer (one
// a thread), and the colour tables they share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ansiview/colour_effects.h"
#include "platform/services/dos.h"

namespace ansiview {

struct PaletteEntry {
    int16_t r = 0, g = 0, b = 0;  // DAC units 0..63
};

constexpr int kFileListSize = 2000;
constexpr int kSequenceLimit = 255;

// The collected text of an escape sequence: at most 255 characters, held in
// place (a sequence every few characters must not cost an allocation).
class SequenceString {
public:
    void clear() { length_ = 0; }
    // For a reader that collects straight into the string.
    char* buffer() { return text_; }
    void setLength(size_t length) { length_ = length; }
    std::string_view view() const { return {text_, length_}; }
    operator std::string_view() const { return view(); }

private:
    char text_[kSequenceLimit];
    size_t length_ = 0;
};

struct ViewerStateRecord {
    // Menu and command loop.
    std::string Extension;
    uint8_t ScreenMode = 1;
    bool TallText = false, GraphicsView = false, OverviewView = false;
    int16_t ViewDriver = 0, ViewDriverMode = 0;
    uint8_t LastChar = 0;   // the menu's last key, and the viewer's last character read
    uint8_t SecondKey = 0;  // an extended key's code in the menu; the pause/stop key while viewing
    bool Chosen = false;
    std::array<PaletteEntry, 16> WorkPalette{};

    // Catalogue: entries 1..2000 (entry 0 unused); an empty entry ends the list.
    std::array<std::string, kFileListSize + 2> FileList{};
    int16_t FileCount = 0;
    int16_t TopIndex = 1;
    int16_t CursorCell = 0;
    int16_t PreviousCell = 0;

    // Escape interpreter.
    int16_t CursorX = 0, CursorY = 0;
    int16_t SavedX = 0, SavedY = 0;
    uint8_t Foreground = 0, Background = 0, BoldOffset = 0;
    SequenceString SequenceText;
    ColourEffects ColourMemo;  // what the colour sequences seen do

    // Viewing.
    int16_t StripOffset = 0;
    uint8_t CellWidth = 0, CellHeight = 0;
    platform::TextFile ArtFile;
};

namespace detail {
// The record of the viewer running on this thread (each thread runs a viewer
// of its own), made in place by ResetViewerState(). Storage rather than a
// thread-local record: one with a destructor is reached through a call that
// checks it is made, while a field of this is one load at a fixed offset, as
// a global's would be (the viewing loop reaches it for every character).
alignas(ViewerStateRecord) inline thread_local constinit unsigned char viewerState[sizeof(ViewerStateRecord)];
}  // namespace detail

// The running viewer's record; ResetViewerState() makes it. The record is
// the storage's only object, made there by a placement new; reached by the
// storage's own address, a field is one access at a fixed offset from the
// thread's (std::launder here makes the compilers take the address in a
// register first, for every access).
inline ViewerStateRecord& ViewerState() { return *reinterpret_cast<ViewerStateRecord*>(detail::viewerState); }
// A fresh record for this thread's viewer, as at program start.
void ResetViewerState();

// Attribute -> DAC register of the 16-colour screens.
extern const std::array<uint8_t, 16> AttributeMap;
extern const std::array<PaletteEntry, 16> MenuPalette;
extern const std::array<PaletteEntry, 16> StandardPalette;

}  // namespace ansiview
