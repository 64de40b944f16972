// Viewing art, unpaced and headless, in each of the four screen modes
// (80x25 text, 80x50 text, the 640x480 strips, the 320x200 overview):
//
//   BM_ViewingLoop/<mode>/<art>
//                           the viewer from the file's opening to its final wait,
//                           in this process; MB/s of art read. Art 0 is made
//                           here (1 MB), art 1 at build time by
//                           tools/make_bench_art.py (4 MB: the sample art and
//                           drawn screens joined, as a folder of BBS art would
//                           be; about 53% of its bytes in escape sequences, a
//                           clear every 10 KB)
//   BM_WholeViewer/<mode>   the ansiview program started headless with a
//                           script that opens the file: start to final wait
//   BM_Floor*               what the platform's services cost for a million
//                           characters with nothing of the viewer around
//                           them: read and key poll, the text calls of one
//                           character, the six dots of one 640x480 cell
//
// Art 0 is made here: 80-column lines of colour sequences, shades, blocks,
// box lines and words.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"
#include "platform/devices/machine.h"
#include "platform/hosts/session.h"
#include "platform/services/dos.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/text_screen.h"

extern char** environ;

namespace {

constexpr size_t kArtSize = 1 << 20;

std::string MakeArt() {
    std::mt19937 random(1992);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::string words[] = {"VaNtO", "ansi", "TOVREK", "release", "kit", "1994", "greets"};
    const unsigned char shapes[] = {176, 177, 178, 219, 220, 223, 221, 222, 196, 205, 179, 186, 218, 191, 32};
    std::string art = "\x1b[2J";
    while (art.size() < kArtSize) {
        int column = 0;
        while (column < 79) {
            switch (pick(3)) {
                case 0: art += "\x1b[" + std::to_string(30 + pick(8)) + "m"; break;
                case 1: art += "\x1b[0;1;" + std::to_string(30 + pick(8)) + ";" + std::to_string(40 + pick(8)) + "m"; break;
                default: art += "\x1b[" + std::to_string(1 + pick(5)) + "C"; column += 3; break;
            }
            const int run = 2 + pick(12);
            if (pick(4) == 0) {
                const std::string& word = words[pick(7)];
                art += word;
                column += static_cast<int>(word.size());
            } else {
                const char shape = static_cast<char>(shapes[pick(sizeof shapes)]);
                art.append(static_cast<size_t>(run), shape);
                column += run;
            }
        }
        art += "\r\n";
    }
    art.resize(kArtSize);
    return art;
}

// A folder holding the art as A.ANS, made once.
const std::string& ArtFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/vanto-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        std::ofstream(std::string(pattern) + "/A.ANS", std::ios::binary) << MakeArt();
        return std::string(pattern);
    }();
    return folder;
}

const char* ModeName(int mode) {
    static const char* const names[] = {"80x25", "80x50", "640x480", "320x200"};
    return names[mode - 1];
}

void SetMode(int mode) {
    ansiview::ViewerState().ScreenMode = static_cast<uint8_t>(mode);
    ansiview::SelectScreenMode(ansiview::ViewerState().ScreenMode);
}

// Runs `body` on a fresh headless PC with an empty script (a wait for a key
// ends the run with status 124); the time is taken from where `body` calls
// `start` to the end of the run.
template <typename Body>
double TimedRun(Body body, int& status) {
    platform::HeadlessRun run;
    run.title = "view_bench";
    std::chrono::steady_clock::time_point start;
    status = platform::RunOnHeadlessPc([&] { body([&] { start = std::chrono::steady_clock::now(); }); }, std::move(run));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ViewingLoop(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const bool drawn = state.range(1) == 1;
    const std::string file = drawn ? std::string(VANTO_BENCH_ART) : ArtFolder() + "/A.ANS";
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    if (error) {
        state.SkipWithError("no art file");
        return;
    }
    for (auto _ : state) {
        int status = 0;
        const double seconds = TimedRun(
            [&](auto start) {
                ansiview::ResetViewerState();
                SetMode(mode);
                platform::InitGraph(platform::VGA, platform::VGAHi, "");  // the menu's screen
                ansiview::ViewerState().LastChar = 13;
                start();
                ansiview::ViewFile(file);
            },
            status);
        if (status != 124) state.SkipWithError("the viewing did not reach its final wait");
        state.SetIterationTime(seconds);
    }
    state.SetLabel(std::string(ModeName(mode)) + (drawn ? ", drawn art" : ""));
    state.counters["MB"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(bytes) / 1e6,
                                              benchmark::Counter::kIsRate);
}

void BM_WholeViewer(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const std::string folder = ArtFolder();
    const std::string script = folder + "/open" + std::to_string(mode) + ".txt";
    {
        std::ofstream out(script);
        for (int i = 1; i < mode; ++i) out << "key s\n";
        out << "key Enter\n";
    }
    const std::string program = std::string(VANTO_BIN_DIR) + "/ansiview";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("VANTO_HOST=headless");
    env.emplace_back("VANTO_SCRIPT=" + script);
    env.emplace_back("VANTO_CPS=0");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string previous = get_current_dir_name();
    if (chdir(folder.c_str()) != 0) std::abort();
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start ansiview");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 124) {
            state.SkipWithError("ansiview did not end at its final wait");
            break;
        }
    }
    if (chdir(previous.c_str()) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    state.SetLabel(ModeName(mode));
}

constexpr int kFloorCharacters = 1000000;

void BM_FloorReadAndPoll(benchmark::State& state) {
    const std::string file = ArtFolder() + "/A.ANS";
    for (auto _ : state) {
        int status = 0;
        state.SetIterationTime(TimedRun(
            [&](auto start) {
                platform::TextFile f;
                f.reset(file, ansiview::kArtBufferSize);
                start();
                unsigned sum = 0;
                while (!f.eof()) {
                    sum += f.read();
                    platform::KeyPressed();
                }
                benchmark::DoNotOptimize(sum);
            },
            status));
    }
}

void BM_FloorTextCharacter(benchmark::State& state) {
    for (auto _ : state) {
        int status = 0;
        state.SetIterationTime(TimedRun(
            [&](auto start) {
                platform::TextMode(platform::CO80);
                start();
                for (int i = 0; i < kFloorCharacters; ++i) {
                    const int rows = platform::ScreenRows();
                    platform::TextColor(i & 15);
                    platform::TextBackground(i & 7);
                    platform::GotoXY(1 + i % 80, 1 + (i / 80) % rows);
                    platform::WriteChar('A');
                }
            },
            status));
    }
}

void BM_FloorCellDots(benchmark::State& state) {
    for (auto _ : state) {
        int status = 0;
        state.SetIterationTime(TimedRun(
            [&](auto start) {
                platform::InitGraph(platform::VGA, platform::VGAHi, "");
                start();
                for (int i = 0; i < kFloorCharacters; ++i) {
                    const int x = 2 * (i % 320), y = 3 * ((i / 320) % 160);
                    for (int j = 0; j < 6; ++j)
                        platform::PutPixel(static_cast<int16_t>(x + 1 + j % 2), static_cast<int16_t>(y + j / 2), j);
                }
            },
            status));
    }
}

}  // namespace

BENCHMARK(BM_ViewingLoop)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 4, 1), {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeViewer)->DenseRange(1, 4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReadAndPoll)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTextCharacter)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCellDots)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
