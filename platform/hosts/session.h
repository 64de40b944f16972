// Running a program on a fresh virtual PC, shown by a host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/devices/host.h"
#include "platform/devices/mouse_driver.h"
#include "platform/hosts/host_table.h"
#include "platform/services/current_directory.h"
#include "platform/services/run_observer.h"

namespace platform {

class KeptPc;
class Machine;
struct ServiceState;

struct SessionConfig {
    std::string title;  // window title, program name in messages
    HostKind host = HostKind::Headless;
    std::string script;      // the input script's text ("" = none)
    std::string scriptName;  // for messages
    bool hasScript = false;
    DriverState mouse = DriverState::Present;
    uint32_t charactersPerSecond = 0;
    // Where `shot FILE` goes; by default a PNG file.
    std::function<void(const std::string& file, Machine& pc)> onShot;
    // Where the lines for standard error go; by default stderr.
    std::function<void(const std::string& line)> onStderr;
    // The PC's current directory (by default the process's own).
    CurrentDirectory directory;
    // Makes the host `host` names: the maker of its entry in the table the
    // configuration was read with; null, the headless host.
    std::unique_ptr<Host> (*makeHost)(const std::string& title) = nullptr;
    // An onlooker of the run (a test's), or null; it outlives the run.
    RunObserver* observer = nullptr;
};

// The configuration from VANTO_HOST (one of `hosts`, the first by default),
// VANTO_SCRIPT, VANTO_MOUSE and VANTO_CPS (`shownDefaultCps` on a host that
// shows the PC, none headless; nullopt for a program that shows no art,
// which reads no VANTO_CPS). On a bad value, `error` tells which variable
// and what it allows.
std::optional<SessionConfig> ConfigFromEnvironment(const std::string& title, std::optional<uint32_t> shownDefaultCps,
                                                   std::span<const HostEntry> hosts, std::string& error);
// The values of VANTO_HOST, VANTO_MOUSE and VANTO_CPS checked alone, as
// ConfigFromEnvironment checks them, for a run that takes nothing else of
// the environment (ansiview's pictures); false with `error` as it says.
bool EnvironmentValuesSound(std::span<const HostEntry> hosts, std::string& error);

class Session {
public:
    explicit Session(SessionConfig config);
    // A session on `host` and a machine made on it before, which each run
    // starts as new (Machine::reset) rather than making one.
    Session(SessionConfig config, std::unique_ptr<Host> host, std::unique_ptr<Machine> machine);
    // Hands the host and the machine back, for another session.
    std::pair<std::unique_ptr<Host>, std::unique_ptr<Machine>> release();
    // A session on a host of the caller's making instead of the one the
    // configuration names (a test's host that watches the delays).
    Session(SessionConfig config, std::unique_ptr<Host> host);
    ~Session();
    // Runs `program` until it ends; returns its exit status. A script that
    // does not parse gives 2 before the program starts, a window that cannot
    // be opened kNoWindowStatus, a stop signal 128 + its number.
    int run(const std::function<void()>& program);
    // The machine and the services' state of the latest run.
    Machine& machine();
    ServiceState& services();
    const SessionConfig& config() const { return config_; }

private:
    // A script's `shot FILE`.
    void shot(const std::string& file);

    SessionConfig config_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<ServiceState> services_;
};

// A run of a program on a fresh headless PC in this process: what tests,
// fuzz targets and benchmarks run. The script always counts as given, so an
// empty one ends the run with 124 at the program's first wait for input.
struct HeadlessRun {
    std::string title = "headless";  // in messages
    std::string script;
    DriverState mouse = DriverState::Present;
    uint32_t charactersPerSecond = 0;
    CurrentDirectory directory;
    // Where `shot NAME` goes; by default nowhere.
    std::function<void(const std::string& name, Machine& pc)> onShot = [](const std::string&, Machine&) {};
    // Where the lines for standard error go; by default nowhere.
    std::function<void(const std::string& line)> onStderr = [](const std::string&) {};
    // Runs after the program ended, while its machine still exists.
    std::function<void(Machine& pc)> after;
    // A host of the caller's making instead of the headless one.
    std::unique_ptr<Host> host;
    // An onlooker of the run, or null.
    RunObserver* observer = nullptr;
    // The PC to run on, kept from run to run by a caller that runs many
    // (a thread making pictures of file after file), or null for a fresh
    // one. Each run starts it as new; its memories are not made again.
    KeptPc* kept = nullptr;
};
// Runs `program` as `run` says; returns its exit status.
int RunOnHeadlessPc(const std::function<void()>& program, HeadlessRun run);

// A headless PC that outlives its runs: see HeadlessRun::kept. For one
// thread at a time.
class KeptPc {
public:
    KeptPc();
    ~KeptPc();
    KeptPc(const KeptPc&) = delete;
    KeptPc& operator=(const KeptPc&) = delete;

private:
    friend int RunOnHeadlessPc(const std::function<void()>& program, HeadlessRun run);
    std::unique_ptr<Host> host_;
    std::unique_ptr<Machine> machine_;
};

// A desktop program's main() (in platform_desktop, with the window host):
// configuration from the environment, then run in `directory` (by default
// the process's working directory).
int RunMain(const std::string& title, std::optional<uint32_t> windowDefaultCps, const std::function<void()>& program,
            const CurrentDirectory& directory = {});

}  // namespace platform
