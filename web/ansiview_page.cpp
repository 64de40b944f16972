// ansiview in the browser page: it starts in the folder of the sample art,
// where the page also puts the files a person opens; an art pack the page
// is given becomes its place, as on the desktop's command line.
#include "ansiview/viewer.h"
#include "platform/hosts/web/web_page.h"

int main() {
    platform::RunInPage("ansiview", 20000, ansiview::AnsiviewMain, [](const std::string& name, std::string& error) {
        return platform::ResolveStartPlace(name, platform::PlaceKinds::ArtPlaces, error);
    });
}
