// The environment variables that choose the host, the script, the mouse
// driver and the pacing: good values taken, bad ones named in the error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/hosts/desktop/desktop_hosts.h"
#include "platform/hosts/host_factories.h"
#include "platform/hosts/session.h"
#include "support/test_support.h"

using namespace platform;

namespace {

struct Environment {
    const char* host;
    const char* script;
    const char* mouse;
    const char* cps;
};

// As `program` reads it: ansiview paces its art, joinform shows none.
std::optional<SessionConfig> Configure(const Environment& e, std::string& error,
                                       std::optional<uint32_t> windowDefaultCps = 20000) {
    auto set = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    set("VANTO_HOST", e.host);
    set("VANTO_SCRIPT", e.script);
    set("VANTO_MOUSE", e.mouse);
    set("VANTO_CPS", e.cps);
    auto config = ConfigFromEnvironment("ansiview", windowDefaultCps, DesktopHosts(), error);
    for (const char* name : {"VANTO_HOST", "VANTO_SCRIPT", "VANTO_MOUSE", "VANTO_CPS"}) unsetenv(name);
    return config;
}

}  // namespace

TEST(Environment, BadValuesAreErrorsThatNameTheVariableAndTheValuesAllowed) {
    testing_support::ScratchDirectory dir;
    dir.write("s.txt", "key Esc\n");
    struct Case {
        Environment environment;
        const char* error;  // "" = accepted
    };
    const Case cases[] = {
        {{"headless", "s.txt", nullptr, nullptr}, ""},
        {{nullptr, nullptr, "none", "0"}, ""},
        {{"tv", nullptr, nullptr, nullptr}, "VANTO_HOST must be window or headless, not 'tv'"},
        {{"headless", nullptr, nullptr, nullptr}, "VANTO_SCRIPT must name an input script when VANTO_HOST is headless"},
        {{"headless", "missing.txt", nullptr, nullptr}, "VANTO_SCRIPT names a file that cannot be read: missing.txt"},
        {{nullptr, nullptr, "serial", nullptr}, "VANTO_MOUSE must be present, none, dead or refusing, not 'serial'"},
        {{nullptr, nullptr, nullptr, "fast"},
         "VANTO_CPS must be a number of characters per second (0 for no pacing), not 'fast'"},
        {{nullptr, nullptr, nullptr, "-5"},
         "VANTO_CPS must be a number of characters per second (0 for no pacing), not '-5'"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto config = Configure(c.environment, error);
        EXPECT_EQ(config.has_value(), c.error[0] == '\0') << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(Environment, ThePacingDefaultsToTheWindowsRateAndNoneHeadless) {
    testing_support::ScratchDirectory dir;
    dir.write("s.txt", "");
    std::string error;
    EXPECT_EQ(Configure({"window", nullptr, nullptr, nullptr}, error)->charactersPerSecond, 20000u);
    EXPECT_EQ(Configure({"headless", "s.txt", nullptr, nullptr}, error)->charactersPerSecond, 0u);
    EXPECT_EQ(Configure({"headless", "s.txt", nullptr, "300"}, error)->charactersPerSecond, 300u);
    EXPECT_EQ(Configure({nullptr, nullptr, "dead", nullptr}, error)->mouse, DriverState::Dead);
    EXPECT_EQ(Configure({nullptr, nullptr, nullptr, nullptr}, error)->host, HostKind::Window);
    // A program that shows no art (joinform) reads no VANTO_CPS at all.
    const auto noArt = Configure({nullptr, nullptr, nullptr, "fast"}, error, std::nullopt);
    ASSERT_TRUE(noArt.has_value()) << error;
    EXPECT_EQ(noArt->charactersPerSecond, 0u);
}

namespace {

std::string madeHost;

template <int kWhich>
std::unique_ptr<Host> MakeNamedHost(const std::string&) {
    madeHost = kWhich == 0 ? "first" : "second";
    return MakeHeadlessHost();
}

}  // namespace

TEST(Environment, VantoHostChoosesAHostOfTheTableWhoseMakerShowsTheRun) {
    const HostEntry hosts[] = {{"first", HostKind::Window, MakeNamedHost<0>},
                               {"second", HostKind::Window, MakeNamedHost<1>},
                               kHeadlessHostEntry};
    struct Case {
        const char* host;
        const char* made;   // the maker the run's host came from; "" none
        const char* error;  // "" = accepted
    };
    const Case cases[] = {
        {nullptr, "first", ""},
        {"second", "second", ""},
        {"Second", "", "VANTO_HOST must be first, second or headless, not 'Second'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host ? c.host : "(unset)");
        if (c.host) setenv("VANTO_HOST", c.host, 1);
        else unsetenv("VANTO_HOST");
        std::string error;
        auto config = ConfigFromEnvironment("ansiview", 0, hosts, error);
        unsetenv("VANTO_HOST");
        EXPECT_EQ(error, c.error);
        madeHost.clear();
        if (config) {
            Session session(std::move(*config));
            EXPECT_EQ(session.run([] {}), 0);
        }
        EXPECT_EQ(madeHost, c.made);
    }
}
