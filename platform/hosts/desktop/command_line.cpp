#include "platform/hosts/desktop/command_line.h"

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/hosts/desktop/desktop_hosts.h"
#include "platform/hosts/session.h"

namespace platform {

namespace {

// Writes `text` to standard output. A write that fails (a full disk, a
// closed stream, a reader gone) is said in one line on standard error, and
// the status is 1: what was asked for was not shown.
int printed(const ProgramDescription& program, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::cerr << program.name << ": cannot write to standard output: " << std::strerror(n < 0 ? errno : EIO)
                      << std::endl;
            return 1;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

int usageError(const ProgramDescription& program, const std::string& line) {
    std::cerr << program.name << ": " << line << "\n"
              << "Try '" << program.name << " --help' for more information." << std::endl;
    return 2;
}

}  // namespace

const char* ProjectVersion() { return VANTO_VERSION; }

std::string OptionsHelp(const std::string& operandName) {
    return "Options:\n"
           "  --help     show this help and end\n"
           "  --version  show the version and end\n"
           "  --         ends the options: what follows is " +
           operandName + " even if it starts with '-'\n";
}

std::string WindowKeysHelp() {
    return "In the window: Alt+Enter toggles full screen; Ctrl+F5 saves a picture of the\n"
           "display in the pictures folder (never passed to the program).\n";
}

std::string EnvironmentHelp(bool artPacing) {
    std::string host = "VANTO_HOST=" + HostNames(DesktopHosts(), "|");
    host.resize(std::max<size_t>(host.size() + 2, 28), ' ');
    const std::string pacing = artPacing ? "  VANTO_CPS=N                 art characters read a second, 0 for no pacing\n"
                                           "                              (20000 in the window, unpaced headless)\n"
                                         : "";
    return "Environment:\n"
           "  " + host + "show the PC in a window (the default) or not\n"
           "  VANTO_SCRIPT=FILE           an input script; headless needs one, the window\n"
           "                              takes one too\n"
           "  VANTO_MOUSE=present|none|dead|refusing\n"
           "                              the mouse driver the PC has (present by default)\n" +
           pacing;
}

std::string SharedStatusHelp() {
    return "  2    a wrong command line, place, environment variable or input script\n"
           "  3    no window could be opened (no display, or none answering within 2 s),\n"
           "       or a helper library of the kit could not be loaded\n"
           "  124  headless: the script ended while the program waited for input\n"
           "  128+N  ended by signal N (130 Ctrl+C, 143 SIGTERM, 129 SIGHUP)\n";
}

int RunCommandLine(int argc, char** argv, const ProgramDescription& program) {
    // A reader of our output that went away (`| head`) must not end us.
    std::signal(SIGPIPE, SIG_IGN);
#ifdef __GLIBC__
    // Blocks of up to 4 MB from the heap, and kept there when freed: opening
    // a large pack makes and drops many blocks of a few hundred KB, each of
    // which glibc would otherwise map on its own, hand back, and fault in
    // page by page again.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
    std::optional<std::string> operand;
    bool optionsEnded = false, lfEndsLines = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            return printed(program,
                           "Usage: " + program.name + " [OPTION]... [" + program.operandName + "]\n" + program.help);
        } else if (!optionsEnded && arg == "--version") {
            return printed(program, program.name + " " + ProjectVersion() + "\n");
        } else if (!optionsEnded && program.lfOption && arg == "--lf") {
            lfEndsLines = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return usageError(program, "unknown option '" + PrintableBytes(arg) + "'");
        } else if (operand) {
            return usageError(program, "one " + program.operandName + " only, not also '" + PrintableBytes(arg) + "'");
        } else {
            operand = arg;
            optionsEnded = true;  // options come before the operand
        }
    }
    StartPlace place;
    if (operand) {
        std::string error;
        int status = 2;
        auto resolved = ResolveStartPlace(*operand, program.places, error, &status);
        if (!resolved) {
            std::cerr << program.name << ": " << error << std::endl;
            return status;
        }
        place = std::move(*resolved);
        for (const ArtPack::LeftOut& missing : place.leftOut)
            std::cerr << program.name << ": " << PrintableBytes(*operand) << ": left out " << missing.name << ": "
                      << missing.reason << std::endl;
        if (program.listSize != 0 && place.listPosition > program.listSize) {
            const size_t dot = place.highlight.rfind('.');
            const std::string list = dot == std::string::npos ? "" : place.highlight.substr(dot + 1);
            std::cerr << program.name << ": " << PrintableBytes(*operand) << " is name " << place.listPosition
                      << " of the *." << list << " list, which holds only the first " << program.listSize
                      << ": the menu starts at the top" << std::endl;
        }
    }
    // With no DIR the current directory is the one written in: checked as
    // DIR is, so that nobody types a whole page in for nothing.
    if (!operand && program.places == PlaceKinds::WritableDirectory) {
        std::string error;
        if (!CanWriteInCurrentDirectory(error)) {
            std::cerr << program.name << ": " << error << std::endl;
            return 2;
        }
    }
    place.directory.lfEndsLines = lfEndsLines;
    const std::string highlight = place.highlight;
    return RunMain(program.name, program.windowDefaultCps, [&] { program.run(highlight); }, place.directory);
}

}  // namespace platform
