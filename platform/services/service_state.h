// The services' own state for one run of a program: what the text screen,
// the graphics kernel and DOS keep beside the machine's hardware. The
// session owns it and makes a fresh one for every run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "packs/sauce_record.h"
#include "platform/devices/video_card.h"
#include "platform/services/current_directory.h"
#include "platform/services/dos_names.h"
#include "platform/services/file_replacement.h"
#include "platform/services/run_observer.h"

namespace platform {

// The graphics kernel's drawing state.
struct GraphState {
    bool active = false;
    int result = 0;  // GraphResult
    int colour = 15;
    int fillColour = 15;
    int font = 0;          // 0 the 8x8 font, 1 Triplex, 2 Small
    int charSize = 1;
    double userScaleX = 0, userScaleY = 0;  // set by SetUserCharSize; 0 = none
    int cpX = 0, cpY = 0;  // current position
    VideoMode modeBefore = VideoMode::Text80x25;
};

// The text-screen unit's state. The colours are kept apart and put together
// when a cell is written: a viewer sets both for every character, and
// neither should have to wait for the other.
struct CrtState {
    int textColor = 7, textBackground = 0;
    uint8_t textAttr() const { return static_cast<uint8_t>(textColor | (textBackground << 4)); }
    int cursorX = 1, cursorY = 1;  // 1-based
};

// DOS's own state: the last directory-search error, joinform's file channel,
// the current directory and its DOS names as the last search gave them (a
// file is opened by the name it was listed under).
struct DosState {
    int dosError = 0;
    FileReplacement channel;
    CurrentDirectory directory;
    DosNames names;
};

struct ServiceState {
    GraphState graph;
    CrtState crt;
    DosState dos;

    // Called when the program ends, whatever the way: closes open files.
    std::function<void()> onExit;
    // The session's onlooker, or null.
    RunObserver* observer = nullptr;

    // What the title names: the art file open for reading (set by its
    // opening and closing), else the current folder once the program has
    // searched it for files.
    std::string openArtFile;
    bool searchedFolder = false;
    // Whether the open art file has LF line ends and no CR (TextFile::lfOnly),
    // which the title says; the files that standard error was told so of.
    bool openArtFileLfOnly = false;
    std::set<std::string> lfOnlyTold;
    // The program's name, for the services' own lines on standard error.
    std::string program;
    // The file it reads with the credit of its SAUCE record when it has one
    // (LOGO.ANS — "Morning" by artist / group, 1996), the folder it lists
    // (its own name, or the pack's label), or "" for nothing in particular.
    std::string subject() const;
    // The SAUCE record of the art file open for reading, read from its last
    // bytes when first asked for (nullopt without a file or a record).
    const std::optional<SauceRecord>& openArtRecord() const;
    // Forgets the record read, when a file is opened or closed.
    void forgetArtRecord() { openArtRecordRead_ = false; }

private:
    mutable std::optional<SauceRecord> openArtRecord_;
    mutable bool openArtRecordRead_ = false;
};

}  // namespace platform
