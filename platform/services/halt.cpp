#include "platform/services/halt.h"

#include "platform/devices/machine.h"

namespace platform {

void Halt(int status) { throw ProgramExit{status}; }

}  // namespace platform
