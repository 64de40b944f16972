// APPLY.TXT, the application file: one section per answer page, written when
// the page is left. The general-information section starts the file anew;
// every later section is appended. The file is open only while a section is
// being written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

inline constexpr const char* kApplicationFileName = "APPLY.TXT";
// Where the general-information section keeps an earlier application.
inline constexpr const char* kBackupFileName = "APPLY.BAK";

// One line of a section: the literal text, followed by answer `answer`
// (counting from 1) when that is not 0.
struct SectionLine {
    std::string text;
    int16_t answer = 0;
};

struct Section {
    platform::FileMode mode = platform::FileMode::Append;
    std::vector<SectionLine> lines;
    // Where an existing file goes when this section starts the file anew.
    std::string backupName;
};

const Section& GeneralInformationSection();
const Section& ArtistSection();
const Section& MusicSection();
const Section& ProgrammerSection();
const Section& DistroSection();
const Section& ParagraphSection();

// Opens the file in the section's mode, writes every line with the answers
// exactly as typed, and closes it. A failure is the platform's fatal error:
// the program ends, and the file stays as the earlier sections left it.
void WriteSection(const Section& section, const std::vector<std::string>& answers);

}  // namespace joinform
