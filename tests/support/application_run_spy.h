// The application run replaced by a spy, for the tests of the menu that
// starts it. A test program that links application_run_spy.cpp takes the
// spy's GeneralInformation in place of joinform's own run, which the linker
// then leaves in the library.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/test_support.h"

namespace testing_support {

// While one lives, APPLY's run records its four tick flags and the screen as
// the run found it, and draws what `draw` draws in place of the forms. A run
// with no spy living fails the test.
struct ApplicationRunSpy {
    ApplicationRunSpy();
    ~ApplicationRunSpy();
    ApplicationRunSpy(const ApplicationRunSpy&) = delete;
    ApplicationRunSpy& operator=(const ApplicationRunSpy&) = delete;

    std::vector<std::array<int16_t, 4>> calls;
    std::vector<Snapshot> screens;
    std::function<void()> draw;
};

}  // namespace testing_support
