// A program's main() in the browser page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Runs `program` on a fresh PC shown by the web host, again and again: when
// it ends, the page shows its exit status and its lines for standard error
// and starts it anew when the person asks. VANTO_MOUSE and VANTO_CPS (set by
// the page from its address) apply as on the desktop; pacing defaults to
// `defaultCps`. Never returns.
[[noreturn]] void RunInPage(const std::string& title, uint32_t defaultCps, const std::function<void()>& program);

}  // namespace platform
