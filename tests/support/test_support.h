// Running a program on a fresh virtual PC in the test process.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/devices/dac.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/host.h"
#include "platform/services/current_directory.h"
#include "platform/services/run_observer.h"

namespace platform {
class Machine;
}

namespace testing_support {

// What the machine looked like at a `shot NAME` of the script.
struct Snapshot {
    platform::Frame frame;
    std::array<platform::Rgb, 256> dac;
    std::array<uint8_t, 16> palette;
    std::vector<uint8_t> planar;  // 640x480 attributes, when in that mode
    std::vector<uint8_t> window;  // the 64 KB window
    std::vector<uint16_t> text;   // 80x50 cells
    int mode = 0;
    std::string subject;  // what the window's title names
    uint8_t dot(int x, int y) const { return planar[y * 640 + x]; }
};

struct RunResult {
    int status = -1;
    std::string stderrText;
    std::map<std::string, Snapshot> shots;
};

struct RunOptions {
    platform::DriverState mouse = platform::DriverState::Present;
    uint32_t charactersPerSecond = 0;
    // Runs inside the session, before the program: to set up the machine.
    std::function<void(platform::Machine&)> before;
    // Runs after the program ended, while its machine still exists.
    std::function<void(platform::Machine&)> after;
    // The PC's current directory (by default the process's).
    platform::CurrentDirectory directory;
};

// Runs `program` headless with `script`; every `shot NAME` becomes a snapshot
// under NAME. When VANTO_TEST_SHOTS names a folder, the shots are also
// written there as PNG files, for a person to look at. When the test fails,
// every shot it took (the actual picture and the one it was held against)
// is written as a PNG file into failed-shots/SUITE.TEST/ of the tests'
// build folder, whatever VANTO_TEST_SHOTS says.
RunResult RunHeadless(const std::function<void()>& program, const std::string& script,
                      const RunOptions& options = {});

Snapshot TakeSnapshot(platform::Machine& pc);

// What runs after every Delay of a program that RunHeadless runs (and at
// each of joinform's reveal pauses): lets a test watch a fade step by step or
// act in the middle of a screen. Empty by default; it may clear itself.
std::function<void(platform::Machine&)>& DelayObserver(platform::Machine& pc);
// The onlooker of a run that RunHeadless runs: what the test watches and
// steers at moments of the run, set from `before` or while it runs.
struct TestObserver final : platform::RunObserver {
    // After every line joinform's file channel takes.
    std::function<void(platform::Machine&)> onLine;
    // A script's `shot FILE`: true when it took the shot, which then makes
    // no snapshot.
    std::function<bool(const std::string& file, platform::Machine&)> onShot;
    bool answersAsVga = true;

    void lineWritten(platform::Machine& pc) override {
        if (onLine) onLine(pc);
    }
    bool videoAnswersAsVga(platform::Machine&) override { return answersAsVga; }
    bool shotTaken(const std::string& file, platform::Machine& pc) override { return onShot && onShot(file, pc); }
};
TestObserver& Observer(platform::Machine& pc);
// Makes the machine's video card fail the graphics kernel's detection from
// now on: the next InitGraph ends with grNotDetected.
void FailGraphicsDetection(platform::Machine& pc);

// What a program of the build printed, and how it ended.
struct ProgramOutcome {
    int status = -1;
    std::string out, err;
};
// Runs build/bin/`program` with `args`, no display and `env` added; ended
// after ten seconds. Standard output goes to a pipe, or to `stdoutTo`: a
// file such as /dev/full, or "closed". `asNobody` drops root's rights, which
// would let it write anywhere.
ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}, const std::string& stdoutTo = "",
                          bool asNobody = false);

// A scratch directory made for one test and removed after it; the process
// works inside it while the object lives.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

}  // namespace testing_support
