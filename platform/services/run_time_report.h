// The end of a program by a run-time error, with its report.
#pragma once

#include <string>

namespace platform {

// Writes `report` on standard error and ends the program with `status`. In
// a window, which closes with the program, the report is first shown on
// the PC's screen in the 80x25 text mode, where DOS wrote it, and the end
// waits for a key (closing the window ends it with `status` too); headless
// nobody waits, and the screen is left as it was.
[[noreturn]] void EndWithRunTimeReport(const std::string& report, int status);

}  // namespace platform
