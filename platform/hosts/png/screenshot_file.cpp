#include "platform/hosts/png/screenshot_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/hosts/png/png_writer.h"

extern char** environ;

namespace platform {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The first executable `name` on PATH, or "".
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    const std::string list = path;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        const std::string folder = end > start ? list.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0 && !IsDirectory(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

// The first line `program PICTURES` prints, or "" when it cannot be run.
std::string XdgPicturesFolder() {
    const std::string program = FindOnPath("xdg-user-dir");
    if (program.empty()) return "";
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("PICTURES"), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string out;
    if (spawned == 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || out.size() > 65536) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    ::close(pipeFds[0]);
    const size_t lineEnd = out.find('\n');
    if (lineEnd != std::string::npos) out.resize(lineEnd);
    return out;
}

}  // namespace

std::string PicturesFolder() {
    const char* home = std::getenv("HOME");
    const std::string homeFolder = home && *home ? home : "";
    // xdg-user-dir answers the home folder itself when no pictures folder is
    // set up: that is no answer.
    if (const std::string xdg = XdgPicturesFolder(); IsDirectory(xdg) && xdg != homeFolder && xdg + "/" != homeFolder)
        return xdg;
    if (!homeFolder.empty() && IsDirectory(homeFolder + "/Pictures")) return homeFolder + "/Pictures";
    return ".";
}

bool SaveNumberedPng(const std::string& folder, const std::string& program, const Frame& frame, std::string& path,
                     std::string& error, const std::vector<PngText>& texts) {
    for (int number = 1; number <= 999999; ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%03d.png", number);
        const std::string candidate = folder + "/" + program + suffix;
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) == 0) continue;  // taken: looking costs less than encoding
        if (WritePng(candidate, frame, &error, true, texts)) {
            path = candidate;
            return true;
        }
        if (errno != EEXIST) return false;  // else made meanwhile by someone else
    }
    error = "every number is taken";
    return false;
}

}  // namespace platform
