// A very large art file views in every screen mode with memory that stays
// small: the viewer reads through its 25,000-byte buffer and keeps nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/test_support.h"

using testing_support::ScratchDirectory;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kMegabytes = 10;  // the sanitizers make every byte slower, and memory larger
#else
constexpr long kMegabytes = 100;
#endif

struct ViewerRun {
    int status;
    long peakKilobytes;
    double seconds;
};

// Runs the viewer binary headless in the current directory with `script`,
// through peak-memory: the peak of a child forked from this process would
// be at least this process's size, however small the viewer stays.
ViewerRun RunViewer(const std::string& script) {
    FILE* f = std::fopen("script.txt", "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("VANTO_HOST", "headless", 1);
        setenv("VANTO_SCRIPT", "script.txt", 1);
        unsetenv("VANTO_CPS");
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        execl(VANTO_BIN_DIR "/peak-memory", "peak-memory", "peak.txt", VANTO_BIN_DIR "/ansiview",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long peak = -1;
    if (FILE* in = std::fopen("peak.txt", "r")) {
        if (std::fscanf(in, "%ld", &peak) != 1) peak = -1;
        std::fclose(in);
        std::remove("peak.txt");
    }
    return ViewerRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, peak, seconds};
}

}  // namespace

TEST(LargeArtFile, ViewsInEveryModeWithSmallMemory) {
    ScratchDirectory dir;
    {
        // Colours, shades, blocks and text, with CR LF line ends.
        std::string line;
        for (int i = 0; i < 7; ++i) line += "\x1b[1;3" + std::to_string(1 + i) + "m" + std::string(9, char(0xB0 + i % 4));
        line += "Hello art \r\n";
        FILE* f = std::fopen("BIG.ANS", "wb");
        const long total = kMegabytes * 1024 * 1024;
        for (long written = 0; written < total; written += static_cast<long>(line.size()))
            std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
    const struct {
        const char* name;
        const char* keys;
    } modes[] = {{"80x25", ""}, {"80x50", "key s\n"}, {"640x480", "key s s\n"}, {"320x200", "key s s s\n"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        // The viewing runs to the end of the file and waits there for a key:
        // the script has none left, so the run ends with 124.
        const ViewerRun run = RunViewer(std::string(mode.keys) + "key Enter\n");
        EXPECT_EQ(run.status, 124);
        EXPECT_GT(run.peakKilobytes, 0) << "no peak measured";
        EXPECT_LT(run.peakKilobytes, 50 * 1024) << "peak resident memory";
        std::printf("[ %-8s ] %ld MB in %.2f s (%.0f MB/s), peak %ld KB\n", mode.name, kMegabytes, run.seconds,
                    kMegabytes / run.seconds, run.peakKilobytes);
    }
}
