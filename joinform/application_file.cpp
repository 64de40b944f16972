/*
 * Lays out the answer pages as fixed lists of text lines and writes one such list to the
 * application file. Each section is a function-local static, built on its first call and returned
 * by const reference, so later calls get the same object. A line carries only the number of its
 * answer; the text is joined in when WriteSection runs. That number is the sole link to a form
 * field, so reordering a form's fields means renumbering its section here too.
 */
#include "joinform/application_file.h"

namespace joinform {

namespace {

// The layout shared by the artist, music and programmer sections: the
// header, then each question's label with its answer on the line below.
Section questionSection(const std::string& header, const std::vector<std::string>& labels) {
    // Two blank lines set the section off from whatever the file already holds. The four opening
    // lines keep the default answer number 0, so they are written as plain text.
    Section section{platform::FileMode::Append, {{""}, {""}, {header}, {""}}, {}};
    int16_t answer = 0;
    // The counter is raised before use, so the first question takes answer 1. Seven labels give 4
    // + 2 * 7 = 18 lines, the last one carrying answer 7.
    for (const std::string& label : labels) {
        section.lines.push_back({label});
        section.lines.push_back({"   : ", ++answer});
    }
    return section;
}

}  // namespace

// Answers 1 to 14 follow the form's fields from top to bottom. The boards question has no number
// because its three answers stand on the lines below it.
const Section& GeneralInformationSection() {
    // Output mode: leaving the first page replaces any earlier file, which
    // is kept as the backup.
    static const Section section{platform::FileMode::Output,
                                 {{""},
                                  {"[GENERAL INFO]"},
                                  {""},
                                  {"Handle    : ", 1},
                                  {"REAL Name : ", 2},
                                  {"Age       : ", 3},
                                  {"Voice #   : ", 4},
                                  {"Address   : ", 5},
                                  {"City/State: ", 6},
                                  {"Country   : ", 7},
                                  {"Years BBSing : ", 8},
                                  {"3 References : 1. ", 9},
                                  {"               2. ", 10},
                                  {"               3. ", 11},
                                  {"3 Boards you frequent :"},
                                  {"               1. ", 12},
                                  {"               2. ", 13},
                                  {"               3. ", 14}},
                                 kBackupFileName};
    return section;
}

// The labels must stay in the order of ArtistForm's questions, since questionSection numbers
// answers by position alone.
const Section& ArtistSection() {
    static const Section section = questionSection(
        "[ANSI/VGA Artist Application]",
        {"Which position are you applying for ANSI/VGA?", "How long have you been drawing ANSI/VGA?",
         "What software do you use to draw?", "Past/Present Affils", "How many can you draw in 1 month?",
         "How long approx. does it take you to draw one?", "Please rate your work [1-10] (1=worst)"});
    return section;
}

const Section& MusicSection() {
    static const Section section = questionSection(
        "[MUSiC Application]",
        {"How long have you been composing music?", "What software & hardware do you use?",
         "How many compositions can you compose in 1 month?", "How long approx. does it take you to compose one?",
         "Past/Present Affils", "Please rate your work [1-10] (1=worst)"});
    return section;
}

const Section& ProgrammerSection() {
    static const Section section = questionSection(
        "[Programmer/Coder Application]",
        {"How long have you been programming?", "What languages do you know?", "Past/Present Affils",
         "How many programs can you do in 1 month?", "How long approx. does it take you to make a program?",
         "Please rate your work [1-10] (1=worst)"});
    return section;
}

// Ten answers for the form's ten fields; the position question carries no number, and answer 10
// goes on the line after it.
const Section& DistroSection() {
    // The answers stand on their labels' lines, except the last one's.
    static const Section section{platform::FileMode::Append,
                                 {{""},
                                  {""},
                                  {"[DiSTRO/MEMBER/HQ Application]"},
                                  {""},
                                  {"Name of your BBS : ", 1},
                                  {"Number : ", 2},
                                  {"Nup : ", 3},
                                  {"Size of your HD(s) : ", 4},
                                  {"Modem Speed/Type : ", 5},
                                  {"BBS Software : ", 6},
                                  {"Past/Present Affils :", 7},
                                  {"Nets : ", 8},
                                  {"Users : ", 9},
                                  {"Which position are you applying for? DiSTRO/MEMBER/HQ?"},
                                  {"   : ", 10}},
                                 {}};
    return section;
}

const Section& ParagraphSection() {
    static const Section section = [] {
        Section s{platform::FileMode::Append,
                  {{""},
                   {""},
                   {"Please write a short paragraph on why you want to be"},
                   {"whatever you are applying for, and what would you do if"},
                   {"you were accepted. (use as many lines as you please)"},
                   {""}},
                  {}};
        // Ten numbered lines follow the six fixed ones, 16 in all. An answer left empty still
        // produces its line, holding just the three-space indent.
        for (int16_t line = 1; line <= 10; ++line) s.lines.push_back({"   ", line});
        return s;
    }();
    return section;
}

void WriteSection(const Section& section, const std::vector<std::string>& answers) {
    // The backup name is empty for the appending sections; only the general-information section
    // supplies one.
    platform::OpenTextFile(kApplicationFileName, section.mode, section.backupName);
    // Answer n is element n - 1, so answer 14 reads element 13. The vector must reach the
    // section's highest number, because at() throws std::out_of_range beyond its end.
    for (const SectionLine& line : section.lines)
        platform::WriteLine(line.answer == 0 ? line.text : line.text + answers.at(line.answer - 1));
    platform::CloseFile();
}

}  // namespace joinform
