// peak-memory FILE PROGRAM [ARGUMENT...]: runs PROGRAM and writes the peak
// resident memory of that program alone, in kilobytes, to FILE; exits with
// its status (125 when it cannot be started, 128 + n when signal n ended it).
//
// A child forked from a large process (a test program that has already run
// many tests) starts out as large as its parent, and the kernel keeps that
// peak across exec: only a child forked from a small process, as this one
// is, shows the peak of the program it runs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE PROGRAM [ARGUMENT...]\n", argv[0]);
        return 125;
    }
    const pid_t child = fork();
    if (child < 0) return 125;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(125);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR) return 125;
    FILE* out = std::fopen(argv[1], "w");
    if (!out || std::fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(out) != 0) return 125;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
