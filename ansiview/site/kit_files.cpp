/*
 * Finds the kit's built web page from the running executable's own path and copies it into a site.
 * When an address is given, the copied index.html is edited to carry it, while the source folder
 * stays as it is.
 */
#include "ansiview/site/kit_files.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ansiview/site/web_text.h"

namespace platform {

std::string KitWebFolder() {
    char exe[PATH_MAX];
    // readlink puts no zero at the end, so the string is built from the length returned.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    std::string path(exe, static_cast<size_t>(n));
    // /opt/kit/bin/ansiview looks in /opt/kit/bin/../share/vanto-kit/web.
    const std::string folder = path.substr(0, path.rfind('/')) + "/../share/vanto-kit/web";
    std::error_code error;
    return std::filesystem::is_regular_file(folder + "/index.html", error) ? folder : "";
}

std::string CopyKitPage(const std::string& from, const std::string& to, const std::string& applyTo) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) return error.message();
    if (applyTo.empty()) return "";
    // The address as the page reads it; the page's compressed copies of
    // itself no longer match and go.
    const std::string page = to + "/index.html";
    std::ifstream in(page, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string html = text.str();
    const std::string charset = "<meta charset=\"utf-8\">";
    const size_t at = html.find(charset);
    if (at == std::string::npos) return "the kit's index.html has no <meta charset=\"utf-8\">";
    // Escaped, because the address stands inside a quoted attribute.
    html.insert(at + charset.size(), "\n<meta name=\"vanto-apply-to\" content=\"" + HtmlEscaped(applyTo) + "\">");
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out << html;
    if (!out) return "cannot write " + page;
    // A page without compressed copies is fine: the outcome of both removals is ignored.
    fs::remove(page + ".gz", error);
    fs::remove(page + ".br", error);
    return "";
}

}  // namespace platform
