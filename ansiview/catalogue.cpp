// The file catalogue: the names of the current directory's files with the
// selected extension, in the order the directory search gives them.
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/services/dos.h"

namespace ansiview {

using namespace platform;

void ClearFileList() {
    for (std::string& name : ViewerState().FileList) name.clear();
}

void BuildFileList(const std::string& ext) {
    // The search leaves the record's name as it was when nothing more
    // matches: the first repeated name writes the empty entry that ends the
    // list. Names are DOS names of up to 12 characters, under which the files
    // open; the list holds the first 2000 and nothing is written beyond them.
    SearchRec record;
    record.name.clear();
    std::string remembered;
    FindFirst("*." + ext, Archive, record);
    int i = 1;
    for (;;) {
        if (i > kFileListSize) break;
        ViewerState().FileList[i] = record.name != remembered ? record.name : std::string();
        remembered = record.name;
        FindNext(record);
        ++i;
        if (ViewerState().FileList[i - 1].empty()) break;
    }
    ViewerState().FileCount = static_cast<int16_t>(ViewerState().FileList[i - 1].empty() ? i - 2 : i - 1);
    ViewerState().TopIndex = 1;
    ViewerState().CursorCell = 0;
}

void RebuildList() {
    ClearFileList();
    BuildFileList(ViewerState().Extension);
    DrawFileGrid(180, 260, ViewerState().TopIndex, 30);
    HighlightEntry(180, 260, ViewerState().PreviousCell, ViewerState().CursorCell);
    ViewerState().PreviousCell = ViewerState().CursorCell;
}

}  // namespace ansiview
