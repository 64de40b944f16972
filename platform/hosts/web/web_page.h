// A program's main() in the browser page.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/hosts/start_place.h"

namespace platform {

// Runs `program` on a fresh PC shown by the web host, again and again: when
// it ends, the page shows its exit status and its lines for standard error
// and starts it anew when the person asks. VANTO_MOUSE and VANTO_CPS (set by
// the page from its address) apply as on the desktop; pacing defaults to
// `defaultCps`. Never returns.
//
// With `openPlace` (a file's name, of the current folder, as the place;
// on failure nullopt and the error's line), the page may give the program
// another place, a pack (vanto_open_place): the program then ends at once
// and starts again there. A program without one links no pack readers. A
// place the page names before the program starts (?pack=) is the first
// run's: the page hears how it went (vantoPage.startPlaceOpened).
using PlaceOpener = std::function<std::optional<StartPlace>(const std::string& name, std::string& error)>;
[[noreturn]] void RunInPage(const std::string& title, std::optional<uint32_t> defaultCps, const std::function<void()>& program,
                            const PlaceOpener& openPlace = {});

}  // namespace platform
