#include "ansiview/viewer.h"

namespace ansiview {

void ReadEscape() {}
void ExecuteSequence(const std::string&, uint8_t) {}
void ApplyAttributes(const std::string&) {}

}  // namespace ansiview
