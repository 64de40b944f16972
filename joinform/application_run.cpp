#include "joinform/joinform.h"

namespace joinform {

void GeneralInformation(const int16_t&, const int16_t&, const int16_t&, const int16_t&) {}
void ClosingScreen() {}

}  // namespace joinform
