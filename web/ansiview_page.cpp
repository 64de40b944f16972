// ansiview in the browser page: it starts in the folder of the sample art,
// where the page also puts the files a person opens.
#include "ansiview/viewer.h"
#include "platform/hosts/web_page.h"

int main() { platform::RunInPage("ansiview", 20000, ansiview::AnsiviewMain); }
