#include "platform/services/halt.h"

#include "platform/devices/pc.h"

namespace platform {

void Halt(int status) { throw ProgramExit{status}; }

}  // namespace platform
