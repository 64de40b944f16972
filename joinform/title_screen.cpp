#include "joinform/joinform.h"
#include "platform/jfio.h"
#include "platform/pc.h"

namespace joinform {

void TitleScreen() {
    platform::EnterGraphicsMode();
    while (platform::PollKey() != "\r") {
    }
    platform::ClearScreen();
    platform::Halt(0);
}

}  // namespace joinform
