// The picture of a tall text screen (VideoCard::setTallText): the rows a
// file reached, in the cells of the text mode it ended in.
#pragma once

#include "ansiview/pictures/picture_output.h"

namespace platform {

class Machine;

// Writes the PNG to `output` (opened by the caller, committed by it): 720
// dots wide, 16 or 8 lines a row, down to the last row that shows anything,
// 16 colours of the text screen's palette. The rows are made and deflated
// in bands on every core this process may use, a few bands at a time, so
// that the picture is never held whole. Returns 0 or the errno of the
// failure.
int WriteTallPicture(const Machine& pc, PictureOutput& output);

}  // namespace platform
