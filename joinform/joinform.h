// joinform's screens.
#pragma once

#include <cstdint>
#include <functional>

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
// Test seam: when set, APPLY calls this with the four tick flags instead of
// GeneralInformation. ResetJoinformState leaves it alone; a test that sets it
// clears it again.
extern std::function<void(int16_t artist, int16_t music, int16_t programmer, int16_t distro)>
    ApplicationRunForTests;
// Resets every piece of joinform's state, so that a test can run it afresh;
// TitleScreen calls it first.
void ResetJoinformState();

}  // namespace joinform
