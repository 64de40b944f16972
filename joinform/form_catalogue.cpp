#include "joinform/form_catalogue.h"

#include <string>
#include <vector>

namespace joinform {

namespace {

constexpr int16_t kFieldHeight = 15;

// A field frame over the item's own rectangle.
Decoration frameOf(const FormItem& field) {
    return Decoration::box(field.x, field.y, static_cast<int16_t>(field.x + field.w),
                           static_cast<int16_t>(field.y + field.h));
}

// The artist, music and programmer forms: every question in a label box
// just above its field, reaching 95 dots further left.
FormDescription questionsAbove(std::string title, const std::vector<std::string>& questions, Section section) {
    FormDescription form;
    form.title = std::move(title);
    int16_t y = 160;
    for (const std::string& question : questions) {
        const FormItem field{135, y, 365, kFieldHeight};
        form.items.push_back(field);
        form.decorations.push_back(Decoration::box(40, static_cast<int16_t>(y - 20), 355, static_cast<int16_t>(y - 5)));
        form.decorations.push_back(frameOf(field));
        form.decorations.push_back(Decoration::label(45, static_cast<int16_t>(y - 9), question));
        y = static_cast<int16_t>(y + 40);
    }
    form.items.push_back(kContinueItem);
    form.section = std::move(section);
    return form;
}

}  // namespace

const FormDescription& GeneralInformationForm() {
    static const FormDescription form = [] {
        FormDescription f;
        f.title = "GENERAL INFORMATION";
        for (int16_t i = 0; i < 14; ++i)
            f.items.push_back({135, static_cast<int16_t>(140 + 20 * i), 365, kFieldHeight});
        f.items.push_back(kContinueItem);

        // Fields 1..8: a label box left of the field, on its row.
        const char* const labels[] = {"HANDLE",  "REAL NAME",  "AGE",     "VOICE #",
                                      "ADDRESS", "CITY/STATE", "COUNTRY", "YEARS BBSING"};
        for (int16_t i = 0; i < 8; ++i) {
            const FormItem& field = f.items[static_cast<size_t>(i)];
            f.decorations.push_back(Decoration::box(40, field.y, 130, static_cast<int16_t>(field.y + 15)));
            f.decorations.push_back(frameOf(field));
            f.decorations.push_back(Decoration::label(45, static_cast<int16_t>(field.y + 11), labels[i]));
        }
        // Fields 9..11 and 12..14: one label box for each group of three, on
        // the row of its first field, drawn before the group's frames.
        f.decorations.push_back(Decoration::box(40, 300, 130, 315));
        for (size_t i = 8; i < 11; ++i) f.decorations.push_back(frameOf(f.items[i]));
        f.decorations.push_back(Decoration::label(45, 311, "3 REFERENCES"));
        f.decorations.push_back(Decoration::box(40, 360, 130, 375));
        for (size_t i = 11; i < 14; ++i) f.decorations.push_back(frameOf(f.items[i]));
        f.decorations.push_back(Decoration::label(45, 368, "3 BOARDS"));
        f.decorations.push_back(Decoration::label(52, 373, "you frequent"));

        f.section = GeneralInformationSection();
        return f;
    }();
    return form;
}

const FormDescription& ArtistForm() {
    static const FormDescription form =
        questionsAbove("ARTIST APPLICATION",
                       {"WHICH POSITION ARE YOU APPLYING FOR ANSI/VGA?", "HOW LONG HAVE YOU BEEN DRAWING ANSI/VGA?",
                        "WHAT SOFTWARE DO YOU USE TO DRAW?", "PAST/PRESENT AFFILS", "HOW MANY CAN YOU DRAW IN 1 MONTH?",
                        "HOW LONG APPROX. DOES IT TAKE YOU TO DRAW ONE?", "PLEASE RATE YOUR WORK [1-10] [1=WORST]"},
                       ArtistSection());
    return form;
}

const FormDescription& MusicForm() {
    static const FormDescription form = questionsAbove(
        "MUSiC APPLICATION",
        {"HOW LONG HAVE YOU BEEN COMPOSING MUSIC?", "WHAT SOFTWARE/HARDWARE DO YOU USE?",
         "HOW MANY COMPOSITIONS CAN YOU COMPOSE IN 1 MONTH?", "HOW LONG APPROX. DOES IT TAKE YOU TO COMPOSE ONE?",
         "PAST/PRESENT AFFILS?", "PLEASE RATE YOU COMPOSITIONS [1-10] [1=WORST]"},
        MusicSection());
    return form;
}

const FormDescription& ProgrammerForm() {
    static const FormDescription form = questionsAbove(
        "PROGRAMMER APPLICATION",
        {"HOW LONG HAVE YOU BEEN PROGRAMMING?", "WHAT LANGUAGES TO YOU KNOW?", "PAST/PRESENT AFFILS",
         "HOW MANY PROGRAMS CAN YOU DO IN 1 MONTH?", "HOW LONG APPROX DOES IT TAKE YOU TO MAKE A PROGRAM?",
         "PLEASE RATE YOU PROGRAMS [1-10] [1=WORST]"},
        ProgrammerSection());
    return form;
}

const FormDescription& DistroForm() {
    static const FormDescription form = [] {
        FormDescription f;
        f.title = "DiSTRO/MEMBER/HQ APPLICATION";
        f.titleX = 10;  // the long title starts further left
        f.clearWidth = 260;
        // The frames are narrower than on the other forms while answers may
        // still be 58 characters long: a full answer runs 18 dots past the frame.
        const char* const labels[] = {
            "NAME OF YOUR BBS",    "NUMBER", "NUP",  "SIZE OF YOUR HD[S]", "MODEM SPEED/TYPE", "BBS SOFTWARE",
            "PAST/PRESENT AFFILS", "NETS",   "USERS"};
        for (int16_t i = 0; i < 9; ++i) {
            const FormItem field{165, static_cast<int16_t>(140 + 20 * i), 335, kFieldHeight};
            f.items.push_back(field);
            f.decorations.push_back(Decoration::box(40, field.y, 160, static_cast<int16_t>(field.y + 15)));
            f.decorations.push_back(frameOf(field));
            f.decorations.push_back(Decoration::label(45, static_cast<int16_t>(field.y + 11), labels[i]));
        }
        // The last question's wide label takes the row where its field would
        // stand; the field sits on the row below.
        const FormItem last{165, 340, 335, kFieldHeight};
        f.items.push_back(last);
        f.decorations.push_back(Decoration::box(40, 320, 370, 335));
        f.decorations.push_back(frameOf(last));
        f.decorations.push_back(Decoration::label(45, 331, "WHICH POSITION ARE YOU APPLYING FOR? DiSTRO/MEMBER/HQ?"));
        f.items.push_back(kContinueItem);
        f.section = DistroSection();
        return f;
    }();
    return form;
}

}  // namespace joinform
