// joinform's screens and forms.
#pragma once

namespace joinform {

// The program's entry: title screen and logo reveal, then the main menu,
// which never returns.
[[noreturn]] void TitleScreen();

}  // namespace joinform
