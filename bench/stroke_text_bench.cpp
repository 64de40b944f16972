// StrokeText at the program's two extremes: the logo, and an answer line at
// size 1; in dots drawn per second. And the interpreter reading a string
// that draws nothing, in commands per second.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "joinform/lib/stroke_font.h"
#include "joinform/lib/stroke_interpreter.h"
#include "platform/services/running_pc.h"
#include "platform/hosts/session.h"
#include "platform/services/graphics_keyboard_files.h"

namespace {

// Runs `body` inside a headless session in joinform's graphics mode.
template <typename Body>
void OnScreen(Body body) {
    platform::HeadlessRun run;
    run.title = "stroke_text_bench";
    platform::RunOnHeadlessPc(
        [&] {
            joinform::ResetStrokeState();
            platform::EnterGraphicsMode();
            body();
        },
        std::move(run));
}

// Draws `text` once per iteration; the counter is the dots set on the screen.
void DrawText(benchmark::State& state, int16_t x, int16_t y, int16_t size, int16_t weight, const std::string& text) {
    OnScreen([&] {
        const platform::VideoCard& video = platform::Pc().video;
        const uint64_t before = video.serial();
        for (auto _ : state) joinform::StrokeText(x, y, size, weight, text, 15, 0);
        state.counters["dots"] =
            benchmark::Counter(static_cast<double>(video.serial() - before), benchmark::Counter::kIsRate);
        state.counters["characters"] = benchmark::Counter(
            static_cast<double>(state.iterations() * text.size()), benchmark::Counter::kIsRate);
    });
}

void BM_Logo(benchmark::State& state) { DrawText(state, 150, 200, 30, 3, "VaNtO"); }

constexpr std::string_view kAnswer = "Kilobyte Kid, ANSI and VGA artist since 1991, see WORK.ZIP";
static_assert(kAnswer.size() == 58);

void BM_AnswerLine(benchmark::State& state) { DrawText(state, 10, 300, 1, 0, std::string(kAnswer)); }

void BM_BlankCommands(benchmark::State& state) {
    std::string commands = "S4";
    for (int i = 0; i < 100; ++i) commands += "BU4;BR2;BD4;BL2;";
    OnScreen([&] {
        for (auto _ : state) {
            joinform::MovePen(320, 240);
            joinform::DrawStrokes(commands);
        }
        state.counters["commands"] =
            benchmark::Counter(static_cast<double>(state.iterations() * 400), benchmark::Counter::kIsRate);
    });
}

}  // namespace

BENCHMARK(BM_Logo);
BENCHMARK(BM_AnswerLine);
BENCHMARK(BM_BlankCommands);
BENCHMARK_MAIN();
