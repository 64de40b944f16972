// joinform's screens.
#pragma once

#include <cstdint>

namespace joinform {

// The program's entry: title screen and logo reveal, then the main menu,
// which never returns.
[[noreturn]] void TitleScreen();
void SetColour(const int16_t& attribute, const int16_t& blue, const int16_t& green, const int16_t& red);
[[noreturn]] void MainMenu();
void InfoScreen();
// The application run, with the menu's four tick flags.
void GeneralInformation(const int16_t& artist, const int16_t& music, const int16_t& programmer,
                        const int16_t& distro);
void ClosingScreen();
// Resets every piece of joinform's state, so that a test can run it afresh;
// TitleScreen calls it first.
void ResetJoinformState();

}  // namespace joinform
