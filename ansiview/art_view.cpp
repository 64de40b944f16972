#include "ansiview/viewer.h"

namespace ansiview {

void PrepareView(const std::string&) {}
void ViewArt() {}
void PutTextChar() {}
void PaintCell() {}

}  // namespace ansiview
