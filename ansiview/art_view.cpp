#include "ansiview/viewer.h"

namespace ansiview {

void PrepareView(const std::string&) {}
void ViewArt() {}
void PutTextChar() {}
void PaintCell() {}
void ReadEscape() {}
void ExecuteSequence(const std::string&, uint8_t) {}
void ApplyAttributes(const std::string&) {}
void ViewOverview(const std::string&) {}

}  // namespace ansiview
