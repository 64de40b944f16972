#include "support/application_run_spy.h"

#include <gtest/gtest.h>

#include "joinform/joinform.h"
#include "platform/services/running_pc.h"

namespace testing_support {

namespace {

ApplicationRunSpy* livingSpy = nullptr;

}  // namespace

ApplicationRunSpy::ApplicationRunSpy() { livingSpy = this; }
ApplicationRunSpy::~ApplicationRunSpy() { livingSpy = nullptr; }

}  // namespace testing_support

namespace joinform {

void GeneralInformation(const int16_t& artist, const int16_t& music, const int16_t& programmer,
                        const int16_t& distro) {
    testing_support::ApplicationRunSpy* spy = testing_support::livingSpy;
    if (!spy) {
        ADD_FAILURE() << "the application run started with no spy to take it";
        return;
    }
    spy->calls.push_back({artist, music, programmer, distro});
    spy->screens.push_back(testing_support::TakeSnapshot(platform::Pc()));
    if (spy->draw) spy->draw();
}

}  // namespace joinform
