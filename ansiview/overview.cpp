#include "ansiview/viewer.h"

namespace ansiview {

void ViewOverview(const std::string&) {}

}  // namespace ansiview
