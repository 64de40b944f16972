// Ending the program, as DOS's function 4Ch ends it.
#pragma once

namespace platform {

// End the program with `status` (the DOS exit code): the session's run of
// the program returns it.
[[noreturn]] void Halt(int status);

}  // namespace platform
