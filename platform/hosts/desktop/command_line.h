// The host's command line of both programs, in the GNU manner: options
// before the operand, "--" ends the options. The DOS programs themselves take
// no arguments; the command line only chooses where the PC starts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/hosts/start_place.h"

namespace platform {

struct ProgramDescription {
    std::string name;         // "ansiview": the version line and messages
    std::string operandName;  // "PLACE": the usage line
    std::string help;         // everything --help prints after the usage line
    PlaceKinds places = PlaceKinds::DirectoryOnly;
    // The pace of its art in the window; nullopt for a program that shows no
    // art, which reads no VANTO_CPS.
    std::optional<uint32_t> windowDefaultCps;
    size_t listSize = 0;  // the names the program's file list holds (0: no list)
    bool lfOption = false;  // whether --lf (LF ends the art files' lines) is taken
    // The program; `highlight` is the art file named on the command line,
    // "" when it named a directory or a pack, or nothing.
    std::function<void(const std::string& highlight)> run;
};

// The project's version, as --version prints it.
const char* ProjectVersion();

// A program's main(): --help and --version, else the operand checked (status 2
// with one line on standard error when it is wrong), then the environment and
// the run on the PC. Returns the exit status.
int RunCommandLine(int argc, char** argv, const ProgramDescription& program);

// The help sections both programs share: the options, the window's own
// keys, the environment and the statuses.
std::string OptionsHelp(const std::string& operandName);
std::string WindowKeysHelp();
// `artPacing`: with VANTO_CPS, for a program that shows art.
std::string EnvironmentHelp(bool artPacing);
std::string SharedStatusHelp();

}  // namespace platform
