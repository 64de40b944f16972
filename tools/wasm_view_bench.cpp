// view_bench's ViewingLoop/<mode>/1 as a program for node, built by
// tools/wasm-view-bench.sh over the page's libraries: the viewer compiled
// to WebAssembly, with and without Asyncify, on the headless host, so that
// its speed can be told apart from the page's own costs.
//
//   wasm_view_bench.js ART [RUNS]   the median ms and MB/s of each mode
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"
#include "platform/hosts/session.h"
#include "platform/services/graphics_kernel.h"

namespace platform {

// The headless host's shots are never taken here.
bool WritePng(const std::string&, const Frame&, std::string* error, bool) {
    if (error) *error = "no pictures";
    return false;
}

}  // namespace platform

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wasm_view_bench.js ART [RUNS]\n");
        return 2;
    }
    // As in the page, a program that may wait: Asyncify then makes what
    // it makes there.
    if (argc > 99) emscripten_sleep(0);
    const std::string file = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const double bytes = static_cast<double>(std::filesystem::file_size(file));
    const char* const names[] = {"80x25", "80x50", "640x480", "320x200"};
    for (int mode = 1; mode <= 4; ++mode) {
        std::vector<double> ms;
        // Two runs first, for the engine's optimizing compiler.
        for (int i = 0; i < runs + 2; ++i) {
            std::chrono::steady_clock::time_point start;
            platform::HeadlessRun run;
            run.title = "wasm_view_bench";
            const int status = platform::RunOnHeadlessPc(
                [&] {
                    ansiview::ResetViewerState();
                    ansiview::ViewerState.ScreenMode = static_cast<uint8_t>(mode);
                    ansiview::SelectScreenMode(ansiview::ViewerState.ScreenMode);
                    platform::InitGraph(platform::VGA, platform::VGAHi, "");  // the menu's screen
                    ansiview::ViewerState.LastChar = 13;
                    start = std::chrono::steady_clock::now();
                    ansiview::ViewFile(file);
                },
                std::move(run));
            const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (status != 124) {
                std::fprintf(stderr, "the viewing ended with status %d, not at its final wait\n", status);
                return 1;
            }
            if (i >= 2) ms.push_back(t);
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[(ms.size() - 1) / 2];
        std::printf("%-8s median %6.2f ms %7.1f MB/s (", names[mode - 1], median, bytes / 1e3 / median);
        for (double t : ms) std::printf(" %.1f", t);
        std::printf(" )\n");
    }
}
