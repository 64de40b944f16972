// The kit's own web page (both programs, as the page's build makes it),
// carried beside the programs so that a site can have the kit in it.
#pragma once

#include <string>

namespace platform {

// The folder of the page's built files: share/vanto-kit/web beside the
// executable's bin/ (installed, unpacked anywhere, or in the build tree),
// "" when there are none.
std::string KitWebFolder();

// Copies the page's files from `from` into the folder `to` (made). With an
// `applyTo` address, joinform's page offers to send APPLY.TXT there by
// e-mail. "" or why not.
std::string CopyKitPage(const std::string& from, const std::string& to, const std::string& applyTo);

}  // namespace platform
