#include "platform/hosts/session.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "platform/devices/machine.h"
#include "platform/devices/stop_signals.h"
#include "platform/hosts/host_factories.h"
#include "platform/hosts/png/png_writer.h"
#include "platform/hosts/script.h"
#include "platform/services/error_line.h"
#include "platform/services/reading_pace.h"
#include "platform/services/running_pc.h"

namespace platform {

namespace {

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

int RunOnHeadlessPc(const std::function<void()>& program, HeadlessRun run) {
    SessionConfig config;
    config.title = std::move(run.title);
    config.host = HostKind::Headless;
    config.script = std::move(run.script);
    config.scriptName = "(" + config.title + ")";
    config.hasScript = true;
    config.mouse = run.mouse;
    config.charactersPerSecond = run.charactersPerSecond;
    config.directory = std::move(run.directory);
    config.onShot = std::move(run.onShot);
    config.onStderr = std::move(run.onStderr);
    config.observer = run.observer;
    Session session = run.kept ? Session(std::move(config), std::move(run.kept->host_), std::move(run.kept->machine_))
                               : Session(std::move(config), run.host ? std::move(run.host) : MakeHeadlessHost());
    const int status = session.run(program);
    if (run.after) {
        // As the program saw it: its PC running, its lines to its sink.
        const ErrorLineScope errors(session.config().onStderr);
        const RunningPcScope running(session.machine(), session.services());
        run.after(session.machine());
    }
    if (run.kept) std::tie(run.kept->host_, run.kept->machine_) = session.release();
    return status;
}

std::string NoWindowLine(const std::string& title, const std::string& why) {
    return title + ": cannot open a window: " + why + " (VANTO_HOST=" + kHeadlessHostEntry.name +
           " runs without a window)";
}

namespace {

// VANTO_HOST, VANTO_MOUSE and (for a program that shows art) VANTO_CPS into
// `config`.
bool readValues(SessionConfig& config, std::optional<uint32_t> shownDefaultCps, std::span<const HostEntry> hosts,
                std::string& error) {
    const HostEntry* host = hosts.empty() ? nullptr : &hosts.front();
    if (const char* value = env("VANTO_HOST")) {
        host = FindHost(hosts, value);
        if (!host) {
            error = "VANTO_HOST must be " + HostNames(hosts) + ", not '" + value + "'";
            return false;
        }
    }
    if (host) {
        config.host = host->kind;
        config.makeHost = host->make;
    }
    if (const char* mouse = env("VANTO_MOUSE")) {
        const std::string value = mouse;
        if (value == "present") config.mouse = DriverState::Present;
        else if (value == "none") config.mouse = DriverState::None;
        else if (value == "dead") config.mouse = DriverState::Dead;
        else if (value == "refusing") config.mouse = DriverState::Refusing;
        else {
            error = "VANTO_MOUSE must be present, none, dead or refusing, not '" + value + "'";
            return false;
        }
    }
    if (!shownDefaultCps) return true;  // a program that shows no art
    config.charactersPerSecond = config.host == HostKind::Headless ? 0 : *shownDefaultCps;
    if (const char* cps = env("VANTO_CPS")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(cps, &end, 10);
        if (*end != '\0' || cps[0] == '-' || value > 1000000000ul) {
            error = std::string("VANTO_CPS must be a number of characters per second (0 for no pacing), not '") +
                    cps + "'";
            return false;
        }
        config.charactersPerSecond = static_cast<uint32_t>(value);
    }
    return true;
}

}  // namespace

bool EnvironmentValuesSound(std::span<const HostEntry> hosts, std::string& error) {
    SessionConfig config;
    return readValues(config, 0, hosts, error);
}

std::optional<SessionConfig> ConfigFromEnvironment(const std::string& title, std::optional<uint32_t> shownDefaultCps,
                                                   std::span<const HostEntry> hosts, std::string& error) {
    SessionConfig config;
    config.title = title;
    if (!readValues(config, shownDefaultCps, hosts, error)) return std::nullopt;
    if (const char* script = env("VANTO_SCRIPT")) {
        if (!ReadScriptFile(script, config.script, error)) return std::nullopt;
        config.scriptName = Escaped(script);
        config.hasScript = true;
    } else if (config.host == HostKind::Headless) {
        error = "VANTO_SCRIPT must name an input script when VANTO_HOST is headless";
        return std::nullopt;
    }
    return config;
}

Session::Session(SessionConfig config) : config_(std::move(config)) {}

Session::Session(SessionConfig config, std::unique_ptr<Host> host)
    : config_(std::move(config)), host_(std::move(host)) {}

Session::Session(SessionConfig config, std::unique_ptr<Host> host, std::unique_ptr<Machine> machine)
    : config_(std::move(config)), host_(std::move(host)), machine_(std::move(machine)) {}

Session::~Session() = default;

std::pair<std::unique_ptr<Host>, std::unique_ptr<Machine>> Session::release() {
    services_.reset();
    return {std::move(host_), std::move(machine_)};
}

KeptPc::KeptPc() : host_(MakeHeadlessHost()), machine_(std::make_unique<Machine>(*host_, DriverState::Present)) {}

KeptPc::~KeptPc() = default;

Machine& Session::machine() { return *machine_; }
ServiceState& Session::services() { return *services_; }

void Session::shot(const std::string& file) {
    Machine& pc = *machine_;
    if (config_.observer && config_.observer->shotTaken(file, pc)) return;
    if (config_.onShot) return config_.onShot(file, pc);
    std::string why;
    if (!WritePng(file, pc.frame(), &why)) ErrorLine(config_.title + ": cannot write " + Escaped(file) + ": " + why);
}

int Session::run(const std::function<void()>& program) {
    const ErrorLineScope errors(config_.onStderr);
    const StopSignalScope stopSignals;
    std::vector<ScriptCommand> commands;
    if (config_.hasScript) {
        ScriptError error{};
        auto parsed = ParseScript(config_.script, error);
        if (!parsed) {
            ErrorLine(config_.title + ": VANTO_SCRIPT " + config_.scriptName + " line " + std::to_string(error.line) +
                      ": " + error.message);
            return 2;
        }
        commands = std::move(*parsed);
    }
    try {
        if (!host_) host_ = config_.makeHost ? config_.makeHost(config_.title) : MakeHeadlessHost();
    } catch (const WindowUnavailable& e) {
        ErrorLine(NoWindowLine(config_.title, e.what()));
        return kNoWindowStatus;
    } catch (const std::exception& e) {
        ErrorLine(config_.title + ": cannot show the window: " + e.what());
        return 1;
    }
    if (machine_) machine_->reset(config_.mouse);
    else machine_ = std::make_unique<Machine>(*host_, config_.mouse);
    services_ = std::make_unique<ServiceState>();
    services_->dos.directory = config_.directory;
    if (config_.directory.listing) services_->dos.names = *config_.directory.listing;
    services_->observer = config_.observer;
    services_->program = config_.title;
    machine_->titleSubject = [services = services_.get()] { return services->subject(); };
    machine_->shownArtRecord = [services = services_.get()] { return services->openArtRecord(); };
    ScriptPlayer player(std::move(commands), config_.host == HostKind::Headless, *machine_,
                        [this](const std::string& file) { shot(file); });
    if (config_.hasScript || config_.host == HostKind::Headless) machine_->clock.listen(&player);
    std::optional<ReadingPace> pace;
    if (config_.charactersPerSecond != 0)
        machine_->clock.keepRhythm(&pace.emplace(machine_->clock, config_.charactersPerSecond));
    const RunningPcScope running(*machine_, *services_);
    int status = 0;
    try {
        program();
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::bad_alloc&) {
        ErrorLine(config_.title + ": out of memory");
        status = 1;
    }
    if (services_->onExit) services_->onExit();
    machine_->clock.listen(nullptr);
    machine_->clock.keepRhythm(nullptr);
    host_->ended(status);
    return status;
}

}  // namespace platform
