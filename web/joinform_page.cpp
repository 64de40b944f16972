// joinform in the browser page: its folder is kept in the browser's storage,
// so that APPLY.TXT outlives the page.
#include "joinform/joinform.h"
#include "platform/hosts/web/web_page.h"

int main() { platform::RunInPage("joinform", std::nullopt, joinform::TitleScreen); }
