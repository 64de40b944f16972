// The file catalogue: the names of the current directory's files with the
// selected extension, in the order the directory search gives them.
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/services/dos.h"

namespace ansiview {

using namespace platform;

namespace {
}  // namespace

void ClearFileList() {
    ViewerStateRecord& S = ViewerState();
    for (std::string& name : S.FileList) name.clear();
}

void BuildFileList(const std::string& ext) {
    ViewerStateRecord& S = ViewerState();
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
        S.FileList[i] = record.name != remembered ? record.name : std::string();
        remembered = record.name;
        FindNext(record);
        ++i;
        if (S.FileList[i - 1].empty()) break;
    }
    S.FileCount = static_cast<int16_t>(S.FileList[i - 1].empty() ? i - 2 : i - 1);
    S.TopIndex = 1;
    S.CursorCell = 0;
}

void RebuildList() {
    ViewerStateRecord& S = ViewerState();
    ClearFileList();
    BuildFileList(S.Extension);
    DrawFileGrid(180, 260, S.TopIndex, 30);
    HighlightEntry(180, 260, S.PreviousCell, S.CursorCell);
    S.PreviousCell = S.CursorCell;
}

}  // namespace ansiview
