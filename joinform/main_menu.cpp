#include <array>
#include <string>

#include "joinform/bevel_box.h"
#include "joinform/joinform.h"
#include "joinform/lib/mouse.h"
#include "joinform/lib/stroke_font.h"
#include "joinform/screen_mouse.h"
#include "platform/services/graphics_keyboard_files.h"

namespace joinform {


namespace {

struct MenuItem {
    int16_t x, y, w, h;
    const char* label;
    int16_t labelX, labelY, labelColour;
};

constexpr int kItemCount = 7;
constexpr int kExit = 5, kInfo = 6, kApply = 7;

// Rows 1..7; row 0 is unused so that item numbers index the table directly.
constexpr std::array<MenuItem, kItemCount + 1> kItems = {{
    {0, 0, 0, 0, "", 0, 0, 0},
    {149, 200, 340, 15, "ANSI/VGA ARTIST APPLICATION", 225, 211, 10},
    {149, 220, 340, 15, "MUSIC APPLICATION", 270, 231, 11},
    {149, 240, 340, 15, "PROGRAMMER/CODER APPLICATION", 225, 251, 12},
    {149, 260, 340, 15, "DISTRO/MEMBER/HQ APPLICATION", 225, 271, 14},
    {149, 300, 60, 15, "EXIT", 165, 311, 8},
    {289, 300, 60, 15, "INFO", 305, 311, 8},
    {429, 300, 60, 15, "APPLY", 442, 311, 8},
}};

const std::string kSpace = " ", kEnter = "\r";
const std::string kDown{'\0', 80}, kRight{'\0', 77}, kUp{'\0', 72}, kLeft{'\0', 75};

constexpr int16_t kResting = 0, kInverted = 1, kFilled = 1, kUnfilled = 0;
constexpr int16_t kBackground = 7;

// What the menu holds for the rest of the run.
struct MenuState {
    std::array<int16_t, kItemCount + 1> ticked{};
    int current = 1;
    int16_t refreshPending = 0;
    platform::ScreenBlock saved;  // room for the 343x230 block under the panel
};

void drawItem(int item, const int16_t& inverted, const int16_t& filled) {
    const MenuItem& it = kItems[item];
    BevelBox(it.x, it.y, static_cast<int16_t>(it.x + it.w), static_cast<int16_t>(it.y + it.h), inverted, filled);
}

void drawSelectionFrame(const MenuState& menu) {
    const MenuItem& it = kItems[menu.current];
    BevelBox(static_cast<int16_t>(it.x - 2), static_cast<int16_t>(it.y - 2), static_cast<int16_t>(it.x + it.w + 2),
             static_cast<int16_t>(it.y + it.h + 2), menu.ticked[menu.current], kUnfilled);
}

// A plain outline in the background grey, not a bevelled box.
void eraseSelectionFrame(const MenuState& menu) {
    const MenuItem& it = kItems[menu.current];
    platform::DrawBox(static_cast<int16_t>(it.x - 2), static_cast<int16_t>(it.y - 2),
                      static_cast<int16_t>(it.x + it.w + 2), static_cast<int16_t>(it.y + it.h + 2), kBackground);
}

void toggle(int16_t& tick) { tick = tick == 0 ? 1 : 0; }

void drawMenu(MenuState& menu) {
    const int16_t labelSize = 1, promptSize = 2, weight = 0, angle = 0, promptColour = 13;
    MouseHide();
    StrokeText(200, 190, promptSize, weight, "choose what you wish to apply for", promptColour, angle);
    for (int item : {1, 2, 3, 4, 5, 7, 6}) {
        const MenuItem& it = kItems[item];
        drawItem(item, kResting, kFilled);
        StrokeText(it.labelX, it.labelY, labelSize, weight, it.label, it.labelColour, angle);
    }
    MouseShow();
    drawSelectionFrame(menu);
    menu.ticked.fill(0);
}

void runApplication(const MenuState& menu) {
    const auto& t = menu.ticked;
    GeneralInformation(t[1], t[2], t[3], t[4]);
}

// The second half of a pass: the key acted on (a tick toggled or the
// selection moved), the selection frame and every item redrawn in its
// state, and a ticked EXIT, INFO or APPLY carried out.
void refresh(MenuState& menu, const std::string& key) {
    if (key == kSpace || key == kEnter)
        toggle(menu.ticked[menu.current]);
    else if (key == kDown || key == kRight)
        menu.current = menu.current % kItemCount + 1;
    else if (key == kUp || key == kLeft)
        menu.current = menu.current == 1 ? kItemCount : menu.current - 1;

    drawSelectionFrame(menu);
    for (int item = 1; item <= kItemCount; ++item) {
        if (menu.ticked[item] != 1) {
            drawItem(item, kResting, kUnfilled);
            continue;
        }
        drawItem(item, kInverted, kUnfilled);
        if (item == kExit) {
            platform::ClearScreen();
            platform::Halt(0);
        } else if (item == kInfo) {
            platform::SaveBlock(148, 100, 490, 329, menu.saved);
            platform::FillBox(2, 138, 635, 475, kBackground);
            InfoScreen();
            // The press on DONE, still down, must not tick the INFO item under it.
            IgnoreHeldPress();
            platform::FillBox(2, 138, 635, 475, kBackground);
            menu.ticked[kInfo] = 0;
            menu.refreshPending = 1;
            platform::RestoreBlock(148, 100, menu.saved);
        } else if (item == kApply) {
            platform::SaveBlock(148, 150, 490, 329, menu.saved);
            if (menu.ticked[1] == 1 || menu.ticked[2] == 1 || menu.ticked[3] == 1 || menu.ticked[4] == 1) {
                runApplication(menu);
                IgnoreHeldPress();
            }
            menu.ticked[kApply] = 0;
            platform::RestoreBlock(148, 150, menu.saved);
            menu.refreshPending = 1;
        }
    }
}

}  // namespace

void MainMenu() {
    MenuState menu;
    drawMenu(menu);

    int16_t mouseX = 0, mouseY = 0, left = 0, middle = 0, right = 0;
    for (;;) {
        ScreenMouseStatus(mouseX, mouseY, left, middle, right);
        if (left == 1) {
            for (int item = 1; item <= kItemCount; ++item) {
                const MenuItem& it = kItems[item];
                if (HitTest(mouseX, mouseY, it.x, it.y, static_cast<int16_t>(it.x + it.w),
                            static_cast<int16_t>(it.y + it.h)) != 1)
                    continue;
                toggle(menu.ticked[item]);
                do ScreenMouseStatus(mouseX, mouseY, left, middle, right);
                while (left == 1);
                MouseHide();
                eraseSelectionFrame(menu);
                MouseShow();
                menu.current = item;
                menu.refreshPending = 1;
                // The press was this item's alone: an item the pointer was
                // moved onto while it was held (APPLY, EXIT) is not pressed
                // too, which the scan going on at the pointer's new place did.
                break;
            }
        }
        const std::string key = platform::PollKey();
        if (key.empty() && menu.refreshPending == 0) continue;
        MouseHide();
        if (menu.refreshPending == 0) eraseSelectionFrame(menu);
        menu.refreshPending = 0;
        refresh(menu, key);
        MouseShow();
    }
}

}  // namespace joinform
