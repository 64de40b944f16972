#include "platform/services/run_time_report.h"

#include "platform/services/error_line.h"
#include "platform/services/halt.h"
#include "platform/services/running_pc.h"
#include "platform/services/text_screen.h"

namespace platform {

void EndWithRunTimeReport(const std::string& report, int status) {
    Machine& pc = Pc();
    if (!pc.screenGoesWithTheProgram) {
        ErrorLine(report);
        Halt(status);
    }
    TextMode(CO80);
    ConsoleLine(report);
    WriteText("Press any key to end.");  // for the screen only: the report alone is the program's
    pc.keyboard.clear();
    pc.closeStatus = status;
    pc.waitForKey();
    Halt(status);
}

}  // namespace platform
