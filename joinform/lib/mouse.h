// joinform's mouse, through interrupt 0x33. Whether a driver is present is
// decided once, at the first call; without one every routine does nothing.
#pragma once

#include <cstdint>

#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

struct MouseModuleState {
    int16_t MouseChecked = 0;
    int16_t MousePresent = 0;  // meaningful once MouseChecked is 1
    platform::RegisterRecord registers;  // one record for the interrupt's input and output
    int16_t statusAx = 0, statusBx = 0;  // the status words; BX keeps the last button word
};
extern thread_local MouseModuleState MouseModule;
void ResetMouseModule();

// Driver function ax with bx, cx, dx; all four receive the driver's answer.
// Untouched when no driver is present.
void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);
void MouseReset();
void MouseShow();
void MouseHide();
// x, y := the pointer; left, middle, right := 0 or 1. Without a driver x and
// y stay as passed and no button is down.
void MouseStatus(int16_t& x, int16_t& y, int16_t& left, int16_t& middle, int16_t& right);

}  // namespace joinform
