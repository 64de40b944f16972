// What a window shows beyond the program: the pointer as the mouse driver
// draws it, what the title names, and where saved pictures go.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/services/running_pc.h"
#include "platform/hosts/png/screenshot_file.h"
#include "platform/hosts/session.h"
#include "platform/hosts/pure/valid_utf8.h"
#include "packs/text/member_name_text.h"
#include "platform/services/dos.h"
#include "platform/services/graphics_keyboard_files.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;
using testing_support::ScratchDirectory;

namespace {

struct Dot {
    int r, g, b;
    bool operator==(const Dot&) const = default;
};

Dot At(const Frame& frame, int x, int y) {
    const uint8_t* p = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
    return Dot{p[0], p[1], p[2]};
}

// The pointer at (100, 200): its tip is outline, (101, 202) lies inside.
constexpr int kTipX = 100, kTipY = 200;

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace

TEST(Pointer, IsDrawnIntoThePictureThroughTheColourRegistersAndFadesWithIt) {
    RunHeadless([] {
        Machine& pc = Pc();
        EnterGraphicsMode();
        FillBox(0, 0, 639, 479, 4);
        RegisterRecord regs{};
        regs.ax = 0;
        CallInterrupt(0x33, regs);
        regs.ax = 1;
        CallInterrupt(0x33, regs);
        pc.mouse.move(kTipX, kTipY);

        const Dot red = At(pc.frame(), kTipX + 1, kTipY + 2);
        EXPECT_EQ(At(pc.shownFrame(), kTipX + 1, kTipY + 2), (Dot{255, 255, 255}));  // attribute 15
        EXPECT_EQ(At(pc.shownFrame(), kTipX, kTipY), (Dot{0, 0, 0}));               // attribute 0
        EXPECT_EQ(At(pc.shownFrame(), kTipX + 30, kTipY), red);
        // frame() is what a shot writes: no pointer in it.
        EXPECT_EQ(At(pc.frame(), kTipX + 1, kTipY + 2), red);

        // Halfway through a fade to black, and after it: the arrow goes too.
        SetPaletteEntry(15, 32, 32, 32);
        EXPECT_EQ(At(pc.shownFrame(), kTipX + 1, kTipY + 2), (Dot{130, 130, 130}));
        for (int attribute = 0; attribute < 16; ++attribute) SetPaletteEntry(attribute, 0, 0, 0);
        const Frame& dark = pc.shownFrame();
        for (int y = kTipY; y < kTipY + 20; ++y)
            for (int x = kTipX; x < kTipX + 12; ++x) ASSERT_EQ(At(dark, x, y), (Dot{0, 0, 0})) << x << "," << y;
        // Attribute 15 shows whatever register the palette maps it to.
        pc.video.palette[15] = 40;
        pc.dac.setReg(40, Rgb{63, 0, 63});
        pc.video.touch();
        EXPECT_EQ(At(pc.shownFrame(), kTipX + 1, kTipY + 2), (Dot{255, 0, 255}));
        // Moved or hidden, the shown picture follows.
        pc.mouse.move(kTipX + 50, kTipY);
        EXPECT_EQ(At(pc.shownFrame(), kTipX + 1, kTipY + 2), (Dot{0, 0, 0}));
        EXPECT_EQ(At(pc.shownFrame(), kTipX + 51, kTipY + 2), (Dot{255, 0, 255}));
        regs.ax = 2;
        CallInterrupt(0x33, regs);
        EXPECT_EQ(At(pc.shownFrame(), kTipX + 51, kTipY + 2), (Dot{0, 0, 0}));
    }, "");
}

TEST(Title, NamesTheFileBeingReadElseTheFolderOnceListed) {
    ScratchDirectory dir;
    dir.write("LOGO.ANS", "hello");
    const std::string folder = dir.path().substr(dir.path().rfind('/') + 1);
    RunHeadless([&] {
        Machine& pc = Pc();
        EXPECT_EQ(pc.subject(), "");  // a program that lists nothing names nothing
        SearchRec record;
        FindFirst("*.ANS", Archive, record);
        EXPECT_EQ(pc.subject(), folder);
        TextFile file;
        file.reset("LOGO.ANS", 512);
        EXPECT_EQ(pc.subject(), "LOGO.ANS");
        file.close();
        EXPECT_EQ(pc.subject(), folder);
    }, "");
}

TEST(Title, NamesThePlaceGivenOnTheCommandLineNotTheFolderItWasStartedIn) {
    ScratchDirectory dir;
    ::mkdir("packs", 0700);
    dir.write("packs/ONE.ANS", "x");
    RunHeadless([&] {
        Machine& pc = Pc();
        Services().dos.directory = FolderDirectory("packs/");
        SearchRec record;
        FindFirst("*.ANS", Archive, record);
        EXPECT_EQ(pc.subject(), "packs");
        ASSERT_EQ(std::system("tar cf ART1996.TAR -C packs ONE.ANS"), 0);
        ArtPack::Result opened = ArtPack::Open("ART1996.TAR");
        ASSERT_EQ(opened.outcome, ArtPack::Outcome::Opened) << opened.error;
        Services().dos.directory = PackDirectory(opened.pack, "ART1996.TAR");
        EXPECT_EQ(pc.subject(), "ART1996.TAR");
        TextFile member;
        member.reset("ONE.ANS", 512);
        EXPECT_EQ(pc.subject(), "ONE.ANS") << "a member is named while it is read, as a file is";
        member.close();
        EXPECT_EQ(pc.subject(), "ART1996.TAR");
    }, "");
}

TEST(Title, IsWellFormedUtf8WhateverBytesANameHas) {
    const std::string bad = "\xEF\xBF\xBD";
    const struct {
        std::string name, shown;
    } cases[] = {
        {"LOGO.ANS", "LOGO.ANS"},
        {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xA8.ans", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xA8.ans"},
        {"caf\xE9.ans", "caf" + bad + ".ans"},                          // Latin-1
        {"\x80\xBF", bad + bad},                                      // stray continuations
        {"\xC0\xAF", bad + bad},                                      // overlong '/'
        {"\xE0\x80\xAF", bad + bad + bad},                           // overlong, three bytes
        {"\xED\xA0\x80", bad + bad + bad},                           // a surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},                // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", bad + bad + bad + bad + bad},     // no such lead
        {"ab\xE2\x80", "ab" + bad},                                   // cut short at the end
        {"\xE2\x80X", bad + "X"},                                     // cut short before ASCII
        {"\xF0\x9F\x8E\xC3\xA9", bad + "\xC3\xA9"},              // cut short before a character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidUtf8(c.name), c.shown) << testing::PrintToString(c.name);
        // The names of packs are checked by the same reading.
        EXPECT_EQ(IsValidUtf8(c.name), c.shown == c.name) << testing::PrintToString(c.name);
    }
}

TEST(SavedPictures, AreNumberedWithoutReplacingAnyInThePicturesFolder) {
    ScratchDirectory dir;
    Frame frame;
    frame.width = 4;
    frame.height = 3;
    frame.rgb.assign(4 * 3 * 3, 200);
    ::mkdir("pictures", 0700);
    dir.write("pictures/joinform-001.png", "someone's");
    std::string path, error;
    ASSERT_TRUE(SaveNumberedPng("pictures", "joinform", frame, path, error)) << error;
    EXPECT_EQ(path, "pictures/joinform-002.png");
    ASSERT_TRUE(SaveNumberedPng("pictures", "joinform", frame, path, error)) << error;
    EXPECT_EQ(path, "pictures/joinform-003.png");
    ASSERT_TRUE(SaveNumberedPng("pictures", "ansiview", frame, path, error)) << error;
    EXPECT_EQ(path, "pictures/ansiview-001.png");
    EXPECT_EQ(dir.read("pictures/joinform-001.png"), "someone's");
    EXPECT_EQ(dir.read("pictures/joinform-002.png").substr(1, 3), "PNG");
    EXPECT_FALSE(SaveNumberedPng("missing", "joinform", frame, path, error));
    EXPECT_EQ(error, "No such file or directory");
}

TEST(SavedPictures, GoToTheXdgPicturesFolderElseHomePicturesElseHere) {
    ScratchDirectory dir;
    const std::string home = dir.path() + "/home";
    const std::string bin = dir.path() + "/bin";
    ::mkdir(home.c_str(), 0700);
    ::mkdir(bin.c_str(), 0700);
    ::mkdir((dir.path() + "/xdg-pictures").c_str(), 0700);
    const ScopedEnv homeEnv("HOME", home);
    const ScopedEnv pathEnv("PATH", bin);
    // A stand-in for xdg-user-dir, answering what the file `answer` holds.
    dir.write("bin/xdg-user-dir",
              "#!/bin/sh\n[ \"$1\" = PICTURES ] && { read -r line < " + dir.path() + "/answer; echo \"$line\"; }\n");
    ::chmod((bin + "/xdg-user-dir").c_str(), 0755);
    struct Case {
        const char* answer;  // nullptr: no xdg-user-dir installed
        bool homePictures;
        std::string folder;
    };
    const Case cases[] = {
        {"xdg-pictures", true, dir.path() + "/xdg-pictures"},
        {"xdg-pictures", false, dir.path() + "/xdg-pictures"},
        {"home", true, home + "/Pictures"},  // the home folder itself means none is set up
        {"home", false, "."},
        {"gone", true, home + "/Pictures"},
        {nullptr, true, home + "/Pictures"},
        {nullptr, false, "."},
    };
    for (const Case& c : cases) {
        if (c.homePictures) ::mkdir((home + "/Pictures").c_str(), 0700);
        else ::rmdir((home + "/Pictures").c_str());
        if (c.answer) {
            ::chmod((bin + "/xdg-user-dir").c_str(), 0755);
            dir.write("answer", dir.path() + "/" + c.answer + "\n");
        } else {
            ::chmod((bin + "/xdg-user-dir").c_str(), 0644);
        }
        EXPECT_EQ(PicturesFolder(), c.folder) << (c.answer ? c.answer : "no xdg-user-dir") << c.homePictures;
    }
}
