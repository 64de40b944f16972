// The application run that APPLY starts, from the general-information form
// to the closing screen.
#include "joinform/bevel_box.h"
#include "joinform/form_catalogue.h"
#include "joinform/joinform.h"
#include "joinform/lib/mouse.h"
#include "joinform/lib/stroke_font.h"
#include "joinform/screen_mouse.h"
#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

namespace {

// Where applications go, fixed when the program is built.
constexpr const char* UploadBoardName = UPLOAD_BOARD_NAME;
constexpr const char* UploadBoardNumber = UPLOAD_BOARD_NUMBER;
constexpr const char* UploadBoardPassword = UPLOAD_BOARD_PASSWORD;

constexpr int16_t kBackground = 7, kDarkGrey = 8;

struct ClosingLine {
    int16_t y;
    std::string text;
};

}  // namespace

void GeneralInformation(const int16_t& artist, const int16_t& music, const int16_t& programmer, const int16_t& distro) {
    // The positions follow the menu's order, whatever order they were ticked in.
    FormEngine(GeneralInformationForm());
    if (artist == 1) FormEngine(ArtistForm());
    if (music == 1) FormEngine(MusicForm());
    if (programmer == 1) FormEngine(ProgrammerForm());
    if (distro == 1) FormEngine(DistroForm());
    FormEngine(ParagraphPage());
    ClosingScreen();
}

void ClosingScreen() {
    const ClosingLine lines[] = {
        {220, "YOU ARE NOW FINISHED."},
        {230, "PLEASE ZIP THE APPLICATION IN THE FORMAT :"},
        {245, "     XX-VaNTO.ZIP"},
        {260, "XX BEING A 2 LETTER ABBREVIATION OF YOUR HANDLE."},
        {270, "IF YOU ARE APPLYING FOR ANY ARTIST/CODER/MUSIC POSITION,"},
        {280, "PLEASE INCLUDE 3 OF YOUR BEST WORKS."},
        {290, "PLEASE UPLOAD THIS APPLICATION TO..."},
        {320, UploadBoardName},
        {330, UploadBoardNumber},
        {340, std::string("NUP: ") + UploadBoardPassword},
        {360, "IN THE VaNTO APPLICATIONS FILE BASE."},
        {370, "APPLY IF YOU DON'T ALREADY HAVE ACCESS.  PLEASE SAY THAT"},
        {380, "YOU ARE THERE TO APPLY FOR VaNTO IN YOUR APPLICATION LETTER"},
        {390, "TO THE SYSOP."},
    };
    const int16_t textX = 150, size = 1, weight = 0, upright = 0;
    for (const ClosingLine& line : lines) StrokeText(textX, line.y, size, weight, line.text, kDarkGrey, upright);

    // DONE: an inner box with a frame around it, neither filled; only the
    // inner box answers the mouse.
    const int16_t x1 = 300, y1 = 420, x2 = 360, y2 = 435, resting = 0, open = 0;
    BevelBox(x1, y1, x2, y2, resting, open);
    BevelBox(298, 418, 362, 437, resting, open);
    StrokeText(305, 431, size, weight, "  DONE  ", kDarkGrey, upright);

    int16_t done = 0;
    MouseShow();
    // The press that ended the paragraph page may still be down.
    IgnoreHeldPress();
    while (done == 0) {
        int16_t mx = 0, my = 0, left = 0, middle = 0, right = 0;
        ScreenMouseStatus(mx, my, left, middle, right);
        const int16_t hit = HitTest(mx, my, x1, y1, x2, y2);
        if (left == 1 && hit == 1) done = 1;
        if (platform::PollKey() == "\r") done = 1;
    }
    MouseHide();
    platform::FillBox(2, 138, 635, 475, kBackground);
    platform::FillBox(2, 120, 250, 475, kBackground);
}

}  // namespace joinform
