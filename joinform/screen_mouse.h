// The mouse as joinform's screens take it: one press, one action.
//
// A press that was already down when a screen started waiting belongs to the
// screen before (the CONTINUE that ended the last page, the DONE that closed
// a panel); the new screen must not act on it too. Every screen reads the
// mouse through ScreenMouseStatus and calls IgnoreHeldPress once it stands
// waiting; a left press held since then reads as up until the screen has seen
// the button up.
#pragma once

#include <cstdint>

namespace joinform {

// 1 while a held press is being ignored.
extern thread_local int16_t HeldPressIgnored;

void IgnoreHeldPress();
// MouseStatus, with a held-over left press read as up.
void ScreenMouseStatus(int16_t& x, int16_t& y, int16_t& left, int16_t& middle, int16_t& right);

}  // namespace joinform
