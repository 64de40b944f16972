// joinform's command line: the directory where APPLY.TXT is written, and
// its help.
#include "joinform/joinform.h"
#include "platform/hosts/desktop/command_line.h"

namespace {

std::string help() {
    return "The VaNtO application form: tick the positions to apply for, fill in the forms,\n"
           "and the answers are written to APPLY.TXT in DIR (by default the current\n"
           "directory).\n"
           "\n" +
           platform::OptionsHelp("DIR") +
           "\n"
           "Keys in the menu:\n"
           "  arrows       move the selection (Down and Right forward, Up and Left back)\n"
           "  Space, Enter tick or untick a position; choose EXIT, INFO or APPLY\n"
           "Keys on a form:\n"
           "  Enter, Down  next field (Enter on CONTINUE ends the page)\n"
           "  Up           previous field\n"
           "  Left, Right  move the cursor in the field\n"
           "  Home, End    to the start or the end of the field\n"
           "  Backspace, Delete\n"
           "               delete before or after the cursor\n"
           "Keys on the information screen: Enter or Space closes it; on the closing\n"
           "screen, Enter.\n"
           "The mouse clicks the menu items, fields and buttons.\n" +
           platform::WindowKeysHelp() + "\n" + platform::EnvironmentHelp(false) +
           "\n"
           "Exit status:\n"
           "  0    EXIT in the menu, or the window was closed\n"
           "  1    a fatal error (\"Disk full in module JOINFORM at address ...\"), after\n"
           "       \"Hit any key to return to system\" and a key\n" +
           platform::SharedStatusHelp();
}

}  // namespace

int main(int argc, char** argv) {
    platform::ProgramDescription program;
    program.name = "joinform";
    program.operandName = "DIR";
    program.help = help();
    program.places = platform::PlaceKinds::WritableDirectory;
    program.run = [](const std::string&) { joinform::TitleScreen(); };
    return platform::RunCommandLine(argc, argv, program);
}
