// The viewer's routines, by the part of the program that owns them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ansiview {

// Start-up, menu cycle and the shared drawing pieces (viewer_main.cpp,
// menu_screen.cpp, gradient_box.cpp).
void AnsiviewMain();
void RegisterDriversAndFonts();
[[noreturn]] void MainScreen();
// MainScreen's passes, after its entry step.
[[noreturn]] void MenuCycle();
// The viewer started on one art file of the current directory (named on the
// host's command line): the menu first lists the files of its extension,
// with that file highlighted.
void AnsiviewMainOn(const std::string& name);
void GradientBox(int16_t x, int16_t y, int16_t w, int16_t h, int16_t first, int16_t last, uint8_t ascending);
void SetDacEntry(int index, int red, int green, int blue);
[[noreturn]] void RegistrationFailure(const std::string& name);
void ExitSequence();

// Catalogue and picker (catalogue.cpp, file_grid.cpp).
void ClearFileList();
void BuildFileList(const std::string& ext);
void DrawFileGrid(int16_t x, int16_t y, int16_t first, int16_t count);
void HighlightEntry(int16_t x, int16_t y, int16_t previous, int16_t current);
void RebuildList();
void MoveSelection(uint8_t code);
void GridClick(int16_t x, int16_t y);

// Escape interpreter (escape_interpreter.cpp).
void ReadEscape();
void ExecuteSequence(std::string_view text, uint8_t final);
void ApplyAttributes(std::string_view text);

// Viewing in the text and 640x480 modes (art_view.cpp).
void PrepareView(const std::string& name);
void ViewArt();

// Overview in the 320x200 mode (overview.cpp).
void ViewOverview(const std::string& name);
// The escape interpreter's screen clear in this mode: the mode set again and
// palette entries 1..255 reloaded.
void ClearOverviewScreen();

// Screen-mode selector and extension field (settings_widgets.cpp).
// SelectScreenMode sets the viewer's mode flags for mode 1..4 (80x25,
// 80x43/50, 640x480, 320x200) from the selector's table; a mode out of range
// becomes 1. ShowScreenMode does the same and draws the selector.
void SelectScreenMode(uint8_t& mode);
void ShowScreenMode(int16_t x, int16_t y, uint8_t& mode);
void ShowExtension(int16_t x, int16_t y, const std::string& text);
void EditExtension(int16_t x, int16_t y, int ink, int paper, std::string& text);

// Pictures of art files (pictures.cpp, for ansiview/pictures/). ViewToEnd shows
// `name` in screen mode 1..4 as the menu's Enter does, from a fresh viewer
// state, and never returns before the wait at the file's end; the picture
// is what the screen shows there. ListedArtFiles is the menu's list for the
// extension `ext`, in its order, with every name past the 2000 it holds.
void ViewToEnd(const std::string& name, uint8_t mode);
std::vector<std::string> ListedArtFiles(const std::string& ext);

// Mouse (viewer_mouse.cpp).
void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
void MouseReset();
void MouseShow();
void MouseHide();
void MouseStatus(int16_t& x, int16_t& y, bool& left, bool& middle, bool& right);
bool MouseButtonDown();
void MouseWaitRelease();

struct HotZone {
    int16_t x, y, width, height;
    uint8_t code;
};
extern const HotZone ZoneTable[8];

}  // namespace ansiview
