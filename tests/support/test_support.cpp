#include "support/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/devices/pc.h"
#include "platform/hosts/session.h"

namespace testing_support {

Snapshot TakeSnapshot(platform::Machine& pc) {
    Snapshot s;
    s.frame = pc.frame();
    for (int i = 0; i < 256; ++i) s.dac[i] = pc.dac.reg(i);
    s.palette = pc.video.palette;
    s.mode = static_cast<int>(pc.video.mode());
    if (pc.video.mode() == platform::VideoMode::Planar640x480) {
        s.planar.resize(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) s.planar[y * 640 + x] = pc.video.dot(x, y);
    }
    s.window.assign(pc.video.window(), pc.video.window() + platform::VideoCard::kWindowBytes);
    s.text.resize(80 * 50);
    for (int row = 0; row < pc.video.textRows(); ++row)
        for (int col = 0; col < 80; ++col) s.text[row * 80 + col] = pc.video.textCell(col, row);
    return s;
}

namespace {

// The headless host, and a delay observer for the test.
class WatchedHost final : public platform::Host {
public:
    bool realTime() const override { return false; }
    uint64_t now() override { return 0; }
    void sleep(uint64_t, platform::DisplaySource&, platform::InputSink&) override { observe(); }
    void pause(uint64_t, platform::DisplaySource&, platform::InputSink&) override { observe(); }
    void poll(bool, platform::DisplaySource&, platform::InputSink&) override {}

    std::function<void(platform::Machine&)> observer;

private:
    void observe() {
        // A copy: the observer may clear itself while it runs.
        if (auto call = observer) call(platform::Pc());
    }
};

WatchedHost* runningHost = nullptr;

}  // namespace

std::function<void(platform::Machine&)>& DelayObserver(platform::Machine&) { return runningHost->observer; }

void FailGraphicsDetection(platform::Machine& pc) { pc.video.answersAsVga = false; }

RunResult RunHeadless(const std::function<void()>& program, const std::string& script, const RunOptions& options) {
    RunResult result;
    platform::SessionConfig config;
    config.title = "test";
    config.host = platform::HostKind::Headless;
    config.script = script;
    config.scriptName = "(test)";
    config.hasScript = true;
    config.mouse = options.mouse;
    config.charactersPerSecond = options.charactersPerSecond;
    config.directory = options.directory;
    const char* shotFolder = std::getenv("VANTO_TEST_SHOTS");
    config.onShot = [&result, shotFolder](const std::string& name, platform::Machine& pc) {
        result.shots[name] = TakeSnapshot(pc);
        if (shotFolder) platform::WritePng(std::string(shotFolder) + "/" + name + ".png", pc.frame());
    };
    config.onStderr = [&result](const std::string& line) { result.stderrText += line + "\n"; };
    auto host = std::make_unique<WatchedHost>();
    WatchedHost* previousHost = runningHost;
    runningHost = host.get();
    platform::Session session(config, std::move(host));
    result.status = session.run([&] {
        if (options.before) options.before(platform::Pc());
        program();
    });
    if (options.after) options.after(session.machine());
    runningHost = previousHost;
    return result;
}

ScratchDirectory::ScratchDirectory() {
    char pattern[] = "/tmp/vanto-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary);
    out << bytes;
}

std::string ScratchDirectory::read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support
