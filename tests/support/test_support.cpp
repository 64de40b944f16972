#include "platform/hosts/png/png_writer.h"
#include "platform/hosts/session.h"
#include "platform/services/running_pc.h"
#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>


namespace testing_support {

Snapshot TakeSnapshot(platform::Machine& pc) {
    Snapshot s;
    s.frame = pc.frame();
    for (int i = 0; i < 256; ++i) s.dac[i] = pc.dac.reg(i);
    s.palette = pc.video.palette;
    s.mode = static_cast<int>(pc.video.mode());
    s.subject = pc.subject();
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
    void poll(const platform::Idleness&, platform::DisplaySource&, platform::InputSink&) override {}

    std::function<void(platform::Machine&)> observer;

private:
    void observe() {
        // A copy: the observer may clear itself while it runs.
        if (auto call = observer) call(platform::Pc());
    }
};

WatchedHost* runningHost = nullptr;

// The pictures of the shots the running test took, in the order taken.
std::vector<std::pair<std::string, platform::Frame>> testShots;

// Writes the running test's shots when it failed, so that a failure can be
// looked at at once.
class ShotsOfFailedTests final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { testShots.clear(); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (test.result()->Failed() && !testShots.empty()) {
            const std::filesystem::path folder = std::filesystem::path(VANTO_FAILED_SHOTS_DIR) /
                                                 (std::string(test.test_suite_name()) + "." + test.name());
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            for (size_t i = 0; i < testShots.size(); ++i) {
                std::string name = testShots[i].first;
                for (char& c : name)
                    if (c == '/') c = '_';
                const std::string number = (i < 9 ? "0" : "") + std::to_string(i + 1) + "-";
                platform::WritePng((folder / (number + name + ".png")).string(), testShots[i].second);
            }
            std::fprintf(stderr, "the test's pictures: %s\n", folder.c_str());
        }
        testShots.clear();
    }
};

// Appended before main() runs the tests: every test program links this file.
const bool kShotsListened = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShotsOfFailedTests);
    return true;
}();

}  // namespace

std::function<void(platform::Machine&)>& DelayObserver(platform::Machine&) { return runningHost->observer; }

TestObserver& Observer(platform::Machine&) { return static_cast<TestObserver&>(*platform::Services().observer); }

void FailGraphicsDetection(platform::Machine& pc) { Observer(pc).answersAsVga = false; }

RunResult RunHeadless(const std::function<void()>& program, const std::string& script, const RunOptions& options) {
    RunResult result;
    platform::HeadlessRun run;
    run.title = "test";
    run.script = script;
    run.mouse = options.mouse;
    run.charactersPerSecond = options.charactersPerSecond;
    run.directory = options.directory;
    const char* shotFolder = std::getenv("VANTO_TEST_SHOTS");
    run.onShot = [&result, shotFolder](const std::string& name, platform::Machine& pc) {
        result.shots[name] = TakeSnapshot(pc);
        testShots.emplace_back(name, pc.frame());
        if (shotFolder) platform::WritePng(std::string(shotFolder) + "/" + name + ".png", pc.frame());
    };
    run.onStderr = [&result](const std::string& line) { result.stderrText += line + "\n"; };
    run.after = options.after;
    TestObserver observer;
    run.observer = &observer;
    auto host = std::make_unique<WatchedHost>();
    WatchedHost* previousHost = runningHost;
    runningHost = host.get();
    run.host = std::move(host);
    result.status = platform::RunOnHeadlessPc(
        [&] {
            if (options.before) options.before(platform::Pc());
            program();
        },
        std::move(run));
    runningHost = previousHost;
    return result;
}

ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, const std::string& stdoutTo, bool asNobody) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const std::string path = std::string(VANTO_BIN_DIR) + "/" + program;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        if (stdoutTo == "closed") {
            close(1);
        } else if (!stdoutTo.empty()) {
            const int fd = open(stdoutTo.c_str(), O_WRONLY);
            dup2(fd, 1);
            close(fd);
        }
        close(out[0]);
        close(err[0]);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "VANTO_HOST", "VANTO_SCRIPT", "VANTO_MOUSE", "VANTO_CPS"})
            unsetenv(name);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        alarm(10);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    ProgramOutcome result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && poll(fds, 2, 11000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
