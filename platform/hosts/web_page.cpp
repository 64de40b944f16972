#include "platform/hosts/web_page.h"

#include <emscripten.h>

#include "platform/hosts/session.h"

// The page's side (web/page.js): a line for standard error, and the end of a
// run, which returns when the person starts the program again.
EM_JS(void, PageConsoleLine, (const char* line), { Module.vantoPage.consoleLine(UTF8ToString(line)); });
EM_ASYNC_JS(void, PageProgramEnded, (int status), { await Module.vantoPage.programEnded(status); });

namespace platform {

void RunInPage(const std::string& title, uint32_t defaultCps, const std::function<void()>& program) {
    for (;;) {
        std::string error;
        auto config = ConfigFromEnvironment(title, defaultCps, error);
        if (!config) {
            PageConsoleLine((title + ": " + error).c_str());
            PageProgramEnded(2);
            continue;
        }
        config->host = HostKind::Web;
        config->makeShownHost = MakeWebHost;
        config->onStderr = [](const std::string& line) { PageConsoleLine(line.c_str()); };
        // The session lives on while the page shows how the run ended, so
        // that its last picture can still be taken.
        Session session(std::move(*config));
        const int status = session.run(program);
        PageProgramEnded(status);
    }
}

}  // namespace platform
