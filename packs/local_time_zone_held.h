// libarchive turns each member's DOS time into a time_t with mktime(), and
// glibc, while TZ is unset, looks at /etc/localtime again at every call.
// Naming that same file in TZ while a pack opens has it read once. The
// setting is process-wide: threads opening packs at once hold it around
// all of them, so that none sets or unsets it under another.
#pragma once

#include <cstdlib>

namespace platform {

class LocalTimeZoneHeld {
public:
    LocalTimeZoneHeld() : set_(std::getenv("TZ") == nullptr) {
        if (set_) setenv("TZ", ":/etc/localtime", 1);
    }
    ~LocalTimeZoneHeld() {
        if (set_) unsetenv("TZ");
    }
    LocalTimeZoneHeld(const LocalTimeZoneHeld&) = delete;
    LocalTimeZoneHeld& operator=(const LocalTimeZoneHeld&) = delete;

private:
    bool set_;
};

}  // namespace platform
