// How many threads the pictures make their work on.
#pragma once

namespace platform {

// The cores this process may run on (its CPU affinity), at least 1.
int AvailableCores();

}  // namespace platform
