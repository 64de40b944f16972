// The picture of a tall text screen (VideoCard::setTallText): the rows a
// file reached, in the cells of the text mode it ended in.
#pragma once

#include <vector>

#include "ansiview/pictures/picture_output.h"
#include "platform/hosts/png/png_writer.h"

namespace platform {

class Machine;

// Writes the PNG to `output` (opened by the caller, committed by it): 720
// dots wide, 16 or 8 lines a row, down to the last row that shows anything,
// 16 colours of the text screen's palette, with `texts` before the dots. The rows are made and deflated
// in bands on every core this process may use, a few bands at a time, so
// that the picture is never held whole. Returns 0 or the errno of the
// failure. `threads` caps the threads (0: as many as the cores): a caller
// that already runs one picture on each core passes 1, and the bands are
// made on its own thread.
int WriteTallPicture(const Machine& pc, PictureOutput& output, const std::vector<PngText>& texts = {},
                     int threads = 0);

}  // namespace platform
