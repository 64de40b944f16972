#include "ansiview/viewer.h"
#include "platform/session.h"

// The viewer shows its art in a window; a long file scrolls by at 20000
// characters a second unless VANTO_CPS says otherwise.
int main() { return platform::RunMain("ansiview", 20000, ansiview::AnsiviewMain); }
