#include "platform/hosts/web/web_page.h"

#include <emscripten.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/hosts/host_factories.h"
#include "platform/hosts/session.h"
#include "platform/services/running_pc.h"

// The page's side (web/page.js): a line for standard error, a line the page
// shows for the person, the end of a run, which returns when the person
// starts the program again, and the file the page would open as the PC's
// place.
EM_JS(void, PageConsoleLine, (const char* line), { Module.vantoPage.consoleLine(UTF8ToString(line)); });
EM_JS(void, PageNotice, (const char* line), { Module.vantoPage.notice(UTF8ToString(line)); });
EM_ASYNC_JS(void, PageProgramEnded, (int status), { await Module.vantoPage.programEnded(status); });
EM_JS(char*, PagePlaceToOpen, (), { return allocateUTF8(Module.vantoPage.placeToOpen || ''); });
EM_JS(void, PageStartPlaceOpened, (int outcome), { Module.vantoPage.startPlaceOpened(outcome); });

namespace platform {

namespace {

// Where the page's runs start, and whether the running one is to end and
// start again in a new place.
class PagePlace {
public:
    PagePlace(std::string title, PlaceOpener opener) : title_(std::move(title)), opener_(std::move(opener)) {
        current = this;
    }
    ~PagePlace() { current = nullptr; }

    // The file `name` of the folder `folder` opened as the place; an empty
    // name is the page's own folder again.
    enum class Opened { NoPack = 0, Opened = 1, Refused = 2 };
    Opened open(const std::string& folder, const std::string& name) {
        if (name.empty()) return start({});
        if (!opener_) {
            PageNotice((title_ + " opens no other place than its folder").c_str());
            return Opened::Refused;
        }
        // Opened by its own name, so that every message names the file as
        // the person knows it.
        char* before = getcwd(nullptr, 0);
        std::string error;
        std::optional<StartPlace> place;
        if (chdir(folder.c_str()) == 0) place = opener_(name, error);
        else error = "the page has no folder " + folder;
        if (before) {
            if (chdir(before) != 0) error = "the page lost its folder";
            std::free(before);
        }
        if (!place) {
            PageNotice((title_ + ": " + error).c_str());
            return Opened::Refused;
        }
        if (!place->directory.mounted().isPack()) return Opened::NoPack;
        for (const ArtPack::LeftOut& missing : place->leftOut)
            PageNotice((title_ + ": " + PrintableBytes(name) + ": left out " + missing.name + ": " + missing.reason)
                           .c_str());
        return start(std::move(place->directory));
    }

    // The file at `path` in the page's file system as the place (the page's
    // own folder again for an empty path).
    Opened openPath(const std::string& path) {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        return open(folder, path.substr(slash == std::string::npos ? 0 : slash + 1));
    }

    // The place of the next run; the request to start again is taken.
    CurrentDirectory next() {
        restart_ = false;
        return directory_;
    }
    bool restartAsked() const { return restart_; }

    static PagePlace* current;

private:
    Opened start(CurrentDirectory directory) {
        directory_ = std::move(directory);
        restart_ = true;
        EndWebRun();
        return Opened::Opened;
    }

    std::string title_;
    PlaceOpener opener_;
    CurrentDirectory directory_;
    bool restart_ = false;
};

PagePlace* PagePlace::current = nullptr;

// The page's one host.
constexpr HostEntry kPageHosts[] = {{"page", HostKind::Web, MakeWebHost}};

}  // namespace

void RunInPage(const std::string& title, std::optional<uint32_t> defaultCps, const std::function<void()>& program,
               const PlaceOpener& openPlace) {
    PagePlace place(title, openPlace);
    // A place the page was given before the program started (?pack=) is
    // where the first run starts: the program never shows its folder first.
    char* given = PagePlaceToOpen();
    const std::string startPath = given ? given : "";
    std::free(given);
    if (!startPath.empty()) PageStartPlaceOpened(static_cast<int>(place.openPath(startPath)));
    for (;;) {
        std::string error;
        auto config = ConfigFromEnvironment(title, defaultCps, kPageHosts, error);
        if (!config) {
            PageConsoleLine((title + ": " + error).c_str());
            PageProgramEnded(2);
            continue;
        }
        config->onStderr = [](const std::string& line) { PageConsoleLine(line.c_str()); };
        config->directory = place.next();
        // ?lf=1 (the page's VANTO_PAGE_LF): ansiview's --lf.
        const char* lf = std::getenv("VANTO_PAGE_LF");
        config->directory.lfEndsLines = lf && std::string(lf) == "1";
        // The session lives on while the page shows how the run ended, so
        // that its last picture can still be taken.
        Session session(std::move(*config));
        const int status = session.run(program);
        if (place.restartAsked()) continue;
        // Its PC stays the running one until the person starts again: the
        // page still draws and takes pictures of it.
        const RunningPcScope shown(session.machine(), session.services());
        PageProgramEnded(status);
    }
}

}  // namespace platform

// The page's file `placeToOpen` (a path in the page's file system, set on
// Module.vantoPage) as the program's place: 1 when the program starts again
// there (an empty path: in the page's own folder), 0 when the file is no
// pack (the page keeps it as a plain file), 2 when it cannot be opened (the
// page has been told why).
extern "C" EMSCRIPTEN_KEEPALIVE int vanto_open_place() {
    using platform::PagePlace;
    if (!PagePlace::current) return 2;
    char* given = PagePlaceToOpen();
    const std::string path = given ? given : "";
    std::free(given);
    return static_cast<int>(PagePlace::current->openPath(path));
}
