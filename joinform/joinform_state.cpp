#include "joinform/joinform.h"
#include "joinform/lib/mouse.h"
#include "joinform/lib/stroke_interpreter.h"
#include "joinform/line_editor.h"
#include "joinform/screen_mouse.h"

namespace joinform {

// The menu keeps its item table, ticks and save buffer in MainMenu's own
// frame, which a fresh run builds anew; what outlives a run is reset here.
void ResetJoinformState() {
    ClickFlag = 0;
    HeldPressIgnored = 0;
    ResetStrokeState();
    ResetMouseModule();
}

}  // namespace joinform
