// The description of every answer page, in the order an application runs
// them: general information, the four positions, the paragraph page.
#pragma once

#include "joinform/form_engine.h"

namespace joinform {

const FormDescription& GeneralInformationForm();
const FormDescription& ArtistForm();
const FormDescription& MusicForm();
const FormDescription& ProgrammerForm();
const FormDescription& DistroForm();
const FormDescription& ParagraphPage();

}  // namespace joinform
