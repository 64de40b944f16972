/*
 * Builds the text of the site's pages, its JSON index, its sitemap and its style sheet as strings,
 * and writes nothing to disk itself. Both kinds of page run the same way: `head` opens the
 * document, the body is appended in page order, and `footer` closes the tags left open. Links pass
 * through `href` first and `esc` second, the one for the URL and the other for the attribute it
 * stands in. The functions share no state and only read the content they are given, so they can be
 * called in any order. A file gets links to its page only when `hasBytes` is set, and an image
 * only when `drawn` is.
 */
#include "ansiview/site/site_pages.h"

#include <set>

#include "ansiview/site/web_text.h"

namespace platform {

namespace {

std::string esc(std::string_view text) { return HtmlEscaped(text); }

// A path of the site with each of its parts URL-encoded, from a page
// `depth` folders below the top.
std::string href(const std::string& path, int depth = 0) {
    // The slashes are kept and only the parts between them encoded, since an encoded slash would
    // no longer part folders. "a b/c.png" at depth 1 is taken as "../", then "a b", "/", "c.png".
    // A path that ends in a slash, such as "kit/", has an empty last part and so keeps its slash.
    std::string out;
    for (int i = 0; i < depth; ++i) out += "../";
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        out += UrlEncoded(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

// Only a date of exactly eight characters has a year; any other gives "", which IndexPage leaves
// out of its set. The characters are not checked to be digits.
std::string year(const SauceRecord& record) { return record.date.size() == 8 ? record.date.substr(0, 4) : ""; }

// The link into the kit's page that opens this pack, on `file` when given.
std::string kitLink(const SiteContent& site, const std::string& file, int depth) {
    // The pack is named as seen from the kit's own page, one folder below the top, so its "../" is
    // the same whatever `depth` is; `depth` only leads from the linking page to the kit. With no
    // download there is no pack to open, and `file` is dropped too.
    std::string link = href("kit/", depth);
    if (site.download.empty()) return link;
    // "../" and the name are encoded together as one query value, not by `href`, which would leave
    // the slashes between parts as they are. The result still holds a bare "&", so callers put it
    // through `esc`.
    link += "?pack=" + UrlEncoded("../" + site.download);
    if (!file.empty()) link += "&file=" + UrlEncoded(file);
    return link;
}

// Plain text, not yet escaped: both `head` and the img tags escape it where they put it. Without a
// credit line the name alone would not say what the picture is, so "ANSI art" is added.
std::string fileAlt(const SiteFile& file) {
    const std::string line = RecordLine(file.record);
    return line.empty() ? file.dosName + ", ANSI art" : file.dosName + ": " + line;
}

// The head of every page: its title, the preview card and the style.
std::string head(const std::string& title, const std::string& description, const std::string& image, int width,
                 int height, const std::string& alt, int depth) {
    // The title, description and alt text must come in unescaped, as they are escaped here; text
    // escaped by the caller would show its entities to the reader. `depth` is how many folders the
    // page lies below the top, and both the image and the style sheet are reached by it.
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        esc(title) + "</title>\n<meta name=\"description\" content=\"" + esc(description) +
        "\">\n<meta property=\"og:type\" content=\"website\">\n<meta property=\"og:title\" content=\"" + esc(title) +
        "\">\n<meta property=\"og:description\" content=\"" + esc(description) + "\">\n";
    // An empty image leaves out the whole preview picture, sizes and alt text included, so callers
    // with nothing drawn may pass zeros for the rest.
    if (!image.empty())
        out += "<meta property=\"og:image\" content=\"" + esc(href(image, depth)) +
               "\">\n<meta property=\"og:image:type\" content=\"image/png\">\n"
               "<meta property=\"og:image:width\" content=\"" + std::to_string(width) +
               "\">\n<meta property=\"og:image:height\" content=\"" + std::to_string(height) +
               "\">\n<meta property=\"og:image:alt\" content=\"" + esc(alt) +
               "\">\n<meta name=\"twitter:card\" content=\"summary_large_image\">\n";
    // No icon of its own: said so, so that no browser asks for one.
    out += "<link rel=\"icon\" href=\"data:,\">\n<link rel=\"stylesheet\" href=\"" + href("site.css", depth) +
           "\">\n</head>\n";
    return out;
}

// Escapes each name itself, so the result goes into a page as it is. The set has already dropped
// repeats and put the names in byte order.
std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + esc(name);
    return out;
}

std::string sizeText(uint64_t size) { return std::to_string(size) + (size == 1 ? " byte" : " bytes"); }

// Values other than 1 and 2 all read "not given", so the row is still shown; `aspectRatio` does
// the same.
std::string letterSpacing(int spacing) {
    return spacing == 1 ? "8-dot letters" : spacing == 2 ? "9-dot letters" : "not given";
}
std::string aspectRatio(int ratio) {
    return ratio == 1 ? "stretched (legacy aspect ratio)" : ratio == 2 ? "square dots" : "not given";
}

std::string recordList(const SauceRecord& record) {
    std::string out = "<dl class=\"record\">\n";
    // An empty value drops its row, name and all. `name` is put in unescaped, so it must be text
    // of the program's own and never of the record.
    auto field = [&](const std::string& name, const std::string& value) {
        if (!value.empty()) out += "<dt>" + name + "</dt><dd>" + esc(value) + "</dd>\n";
    };
    field("Title", record.title);
    field("Artist", record.author);
    field("Group", record.group);
    // "19960315" becomes "1996-03-15". A date of another length is left out, as cutting it at
    // these places could give a wrong date or throw.
    if (record.date.size() == 8)
        field("Date", record.date.substr(0, 4) + "-" + record.date.substr(4, 2) + "-" + record.date.substr(6, 2));
    // The two types are shown even when 0, as "0" is not an empty value; the TInfo numbers below
    // are tested first and left out at 0.
    field("Data type", std::to_string(record.dataType));
    field("File type", std::to_string(record.fileType));
    const uint16_t infos[] = {record.tInfo1, record.tInfo2, record.tInfo3, record.tInfo4};
    for (int i = 0; i < 4; ++i)
        if (infos[i]) field("TInfo" + std::to_string(i + 1), std::to_string(infos[i]));
    field("iCE colours", record.iceColours() ? "yes" : "no");
    field("Letter spacing", letterSpacing(record.letterSpacing()));
    field("Aspect ratio", aspectRatio(record.aspectRatio()));
    field("Font", record.font);
    field("Record version", record.version);
    out += "</dl>\n";
    if (!record.comments.empty()) {
        out += "<h2>Comments</h2>\n<pre class=\"comments\">";
        // Each comment line keeps its own line because it stands in a pre element; the style sheet
        // lets long ones wrap there.
        for (const std::string& line : record.comments) out += esc(line) + "\n";
        out += "</pre>\n";
    }
    return out;
}

// Leads to the main element by its id, which both kinds of page must therefore give it. The style
// keeps the link off the screen until it has the focus.
constexpr const char* kSkipLink = "<a class=\"skip\" href=\"#main\">Skip to the art</a>\n";

// Closes body and html only; the page must have closed its main element before.
std::string footer() {
    return "<footer><p>Made by ansiview, the art viewer of the VaNtO release kit.</p></footer>\n</body>\n</html>\n";
}

}  // namespace

// "" stands for no record, and `fileAlt` and FilePage choose their wording by it.
std::string RecordLine(const std::optional<SauceRecord>& record) { return record ? SauceCredit(*record) : ""; }

std::string IndexPage(const SiteContent& site) {
    // Sets, so that a name on many files is listed once and in order. Names are compared byte for
    // byte: two spellings of one group count as two.
    std::set<std::string> groups, artists, years;
    size_t drawn = 0;
    for (const SiteFile& file : site.files) {
        // `drawn` is a bool and adds 0 or 1. Files are counted before those without a record are
        // skipped, so the total holds for all of them.
        drawn += file.pictures.drawn;
        if (!file.record) continue;
        if (!file.record->group.empty()) groups.insert(file.record->group);
        if (!file.record->author.empty()) artists.insert(file.record->author);
        if (!year(*file.record).empty()) years.insert(year(*file.record));
    }
    std::string description = std::to_string(site.files.size()) + (site.files.size() == 1 ? " art file" : " art files");
    // Only the first group in order is named. Three files by groups "Blue" and "Red" from 1994 and
    // 1996 give "3 art files by Blue, 1994–1996"; with a single year the dash and second year are
    // left out.
    if (!groups.empty()) description += " by " + *groups.begin();
    if (!years.empty()) description += ", " + *years.begin() + (years.size() > 1 ? "\u2013" + *years.rbegin() : "");
    std::string image;
    int width = 0, height = 0;
    // The preview card takes the cover if it was drawn, else the first drawn file's thumbnail.
    // With neither, `image` stays empty and `head` writes no card picture.
    if (site.cover && site.cover->drawn) {
        image = kCoverPath;
        width = site.cover->tallWidth;
        height = site.cover->tallHeight;
    } else {
        for (const SiteFile& file : site.files)
            if (file.pictures.drawn) {
                image = ThumbnailPath(file);
                width = kThumbnailWidth;
                height = kThumbnailHeight;
                break;
            }
    }
    std::string out = head(site.name, description, image, width, height, site.name, 0);
    out += "<body>\n" + std::string(kSkipLink) + "<header>\n<h1>" + esc(site.name) + "</h1>\n<nav>\n<ul>\n";
    // The "download" attribute asks the browser to save the pack instead of opening it.
    if (!site.download.empty())
        out += "<li><a href=\"" + esc(href(site.download)) + "\" download>Download " + esc(site.download) + "</a></li>\n";
    if (site.hasKit) {
        out += "<li><a href=\"" + esc(kitLink(site, "", 0)) + "\">View in the kit</a></li>\n";
        out += "<li><a href=\"" + esc(href("kit/")) + "?program=joinform\">Join</a></li>\n";
    }
    out += "<li><a href=\"index.json\">index.json</a></li>\n</ul>\n</nav>\n</header>\n<main id=\"main\">\n";
    if (site.cover && site.cover->drawn) {
        out += "<figure class=\"cover\"><img src=\"" + std::string(kCoverPath) + "\"";
        // Both copies are offered under the single copy's width and height, so a dense screen gets
        // sharper dots while the layout stays the same.
        if (site.cover->has2x)
            out += " srcset=\"" + std::string(kCoverPath) + " 1x, " + kCover2xPath + " 2x\"";
        out += " width=\"" + std::to_string(site.cover->tallWidth) + "\" height=\"" +
               std::to_string(site.cover->tallHeight) + "\" alt=\"" + esc("FILE_ID.DIZ of " + site.name) +
               "\"><figcaption>FILE_ID.DIZ</figcaption></figure>\n";
    }
    if (!groups.empty() || !artists.empty() || !years.empty()) {
        out += "<dl class=\"credits\">\n";
        if (!groups.empty()) out += "<dt>" + std::string(groups.size() == 1 ? "Group" : "Groups") + "</dt><dd>" + joined(groups) + "</dd>\n";
        if (!artists.empty()) out += "<dt>" + std::string(artists.size() == 1 ? "Artist" : "Artists") + "</dt><dd>" + joined(artists) + "</dd>\n";
        if (!years.empty()) out += "<dt>" + std::string(years.size() == 1 ? "Year" : "Years") + "</dt><dd>" + joined(years) + "</dd>\n";
        out += "</dl>\n";
    }
    // Ten files with eight drawn read "10 files (2 not drawn)"; when all are drawn the bracket is
    // left out.
    out += "<h2>" + std::to_string(site.files.size()) + (site.files.size() == 1 ? " file" : " files") +
           (drawn == site.files.size() ? "" : " (" + std::to_string(site.files.size() - drawn) + " not drawn)") +
           "</h2>\n<ul class=\"grid\">\n";
    for (const SiteFile& file : site.files) {
        out += "<li>";
        // A file without bytes is still listed by name but not linked. The closing tag below tests
        // the same value, so the two always match.
        const bool linked = file.hasBytes;
        if (linked) out += "<a href=\"" + esc(href(PagePath(file))) + "\">";
        // The pictures load only as the reader nears them; the stated size lets the browser keep
        // their room meanwhile, so the grid does not jump.
        if (file.pictures.drawn)
            out += "<img src=\"" + esc(href(ThumbnailPath(file))) + "\" width=\"320\" height=\"200\" loading=\"lazy\" alt=\"" +
                   esc(fileAlt(file)) + "\">";
        out += "<span class=\"name\">" + esc(file.dosName) + "</span>";
        if (file.record && !file.record->title.empty())
            out += "<span class=\"title\">" + esc(file.record->title) + "</span>";
        if (file.record && !file.record->author.empty())
            out += "<span class=\"artist\">" + esc(file.record->author) + "</span>";
        if (linked) out += "</a>";
        // Stands outside the link, after its end, so the reason is not part of the link's text.
        if (!file.pictures.drawn) out += "<span class=\"why\">Not drawn: " + esc(file.pictures.reason) + "</span>";
        out += "</li>\n";
    }
    out += "</ul>\n</main>\n" + footer();
    return out;
}

std::string FilePage(const SiteContent& site, size_t index) {
    // `index` is not checked and must be below site.files.size(). Nor is `hasBytes` tested here,
    // though the page links to the raw file regardless, so the caller picks the files that get a
    // page.
    const SiteFile& file = site.files[index];
    const std::string line = RecordLine(file.record);
    const std::string title = file.dosName + (line.empty() ? "" : " \u2014 " + line) + " \u2014 " + site.name;
    const std::string description = line.empty() ? file.dosName + " of " + site.name : line;
    // The last argument, 1, says that the page lies one folder below the top. The links further
    // down count on the same depth, "../index.html" among them, so moving the pages means changing
    // them all.
    std::string out = file.pictures.drawn ? head(title, description, TallPath(file), file.pictures.tallWidth,
                                                 file.pictures.tallHeight, fileAlt(file), 1)
                                          : head(title, description, "", 0, 0, "", 1);
    // The neighbours with pages of their own.
    auto neighbour = [&](int step) -> const SiteFile* {
        // A step of -1 is added in size_t and wraps: from index 3 it visits 2, 1 and 0, and then
        // becomes the greatest size_t, which is not below the size and ends the loop. The one test
        // thus serves both ends of the list, and the first file has no previous one.
        for (size_t i = index + step; i < site.files.size(); i += step)
            if (site.files[i].hasBytes) return &site.files[i];
        return nullptr;
    };
    const SiteFile* previous = neighbour(-1);
    const SiteFile* next = neighbour(1);
    out += "<body>\n" + std::string(kSkipLink) + "<header>\n<p class=\"up\"><a href=\"../index.html\">" + esc(site.name) +
           "</a></p>\n<h1>" + esc(file.dosName) + "</h1>\n";
    if (!line.empty()) out += "<p class=\"line\">" + esc(line) + "</p>\n";
    out += "<nav>\n<ul>\n";
    // A neighbour's page is in the same folder as this one, so its link is the bare file name with
    // no "../".
    if (previous) out += "<li><a rel=\"prev\" href=\"" + esc(href(previous->webName + ".html")) + "\">Previous: " + esc(previous->dosName) + "</a></li>\n";
    if (next) out += "<li><a rel=\"next\" href=\"" + esc(href(next->webName + ".html")) + "\">Next: " + esc(next->dosName) + "</a></li>\n";
    // The link goes to the file's path on the site, while "download" gives the real name to save
    // it under.
    out += "<li><a href=\"" + esc(href(RawPath(file), 1)) + "\" download=\"" + esc(file.realName) + "\">Download " +
           esc(file.realName) + " (" + sizeText(file.size) + ")</a></li>\n";
    if (site.hasKit) out += "<li><a href=\"" + esc(kitLink(site, file.dosName, 1)) + "\">View in the kit</a></li>\n";
    out += "</ul>\n</nav>\n</header>\n<main id=\"main\">\n";
    if (file.pictures.drawn) {
        out += "<figure class=\"art\"><img src=\"" + esc(href(TallPath(file), 1)) + "\"";
        if (file.pictures.has2x)
            out += " srcset=\"" + esc(href(TallPath(file), 1)) + " 1x, " + esc(href(Tall2xPath(file), 1)) + " 2x\"";
        out += " width=\"" + std::to_string(file.pictures.tallWidth) + "\" height=\"" +
               std::to_string(file.pictures.tallHeight) + "\" alt=\"" + esc(fileAlt(file)) + "\">";
        // `cut` is set when the file filled even the tallest screen it can be shown on. The number
        // of rows is written out in this text, so it must be changed along with that screen's
        // height.
        if (file.pictures.cut) out += "<figcaption>The file goes on below the 10000 rows shown.</figcaption>";
        out += "</figure>\n";
    } else {
        out += "<p class=\"why\">Not drawn: " + esc(file.pictures.reason) + "</p>\n";
    }
    out += "<h2>Record</h2>\n";
    if (file.record) out += recordList(*file.record);
    else out += "<p>The file carries no SAUCE record.</p>\n";
    out += "<h2>File</h2>\n<dl class=\"record\">\n<dt>Name</dt><dd>" + esc(file.realName) + "</dd>\n<dt>DOS name</dt><dd>" +
           esc(file.dosName) + "</dd>\n<dt>Size</dt><dd>" + sizeText(file.size) + "</dd>\n</dl>\n</main>\n" + footer();
    return out;
}

// Keys mostly appear only when they have something to say; "kit" is always there, null without a
// kit. A drawn file has "picture" and its sizes and an undrawn one "error", never both, so a
// script can tell them apart by the key.
std::string IndexJson(const SiteContent& site) {
    std::string out = "{\"name\":" + JsonString(site.name);
    if (!site.download.empty()) out += ",\"pack\":" + JsonString(site.download);
    if (site.cover && site.cover->drawn) out += ",\"cover\":" + JsonString(kCoverPath);
    out += ",\"kit\":" + std::string(site.hasKit ? "\"kit/\"" : "null") + ",\"files\":[";
    for (size_t i = 0; i < site.files.size(); ++i) {
        const SiteFile& file = site.files[i];
        // The comma goes before every file but the first, as JSON allows none after the last. With
        // no files the array is simply empty.
        out += std::string(i ? "," : "") + "\n{\"name\":" + JsonString(file.realName) +
               ",\"dos_name\":" + JsonString(file.dosName) + ",\"size\":" + std::to_string(file.size);
        if (file.hasBytes) out += ",\"page\":" + JsonString(PagePath(file)) + ",\"raw\":" + JsonString(RawPath(file));
        if (file.pictures.drawn) {
            out += ",\"picture\":" + JsonString(TallPath(file)) + ",\"width\":" + std::to_string(file.pictures.tallWidth) +
                   ",\"height\":" + std::to_string(file.pictures.tallHeight);
            if (file.pictures.has2x) out += ",\"picture_2x\":" + JsonString(Tall2xPath(file));
            out += ",\"thumbnail\":" + JsonString(ThumbnailPath(file));
        } else {
            out += ",\"error\":" + JsonString(file.pictures.reason);
        }
        if (file.record) {
            const SauceRecord& r = *file.record;
            std::string record;
            auto text = [&](const char* key, const std::string& value) {
                // The comma depends on whether `record` holds anything yet, so whichever field
                // comes first goes without one. Keys are written as they are and must need no
                // escaping.
                if (!value.empty()) record += std::string(record.empty() ? "" : ",") + "\"" + key + "\":" + JsonString(value);
            };
            // Zero means "leave out" unless `always` is set, as it is for the two types, where 0
            // is a value worth telling.
            auto number = [&](const char* key, unsigned value, bool always = false) {
                if (value || always) record += std::string(record.empty() ? "" : ",") + "\"" + key + "\":" + std::to_string(value);
            };
            text("title", r.title);
            text("author", r.author);
            text("group", r.group);
            // Given just as the record has it, whatever its length, where the page shows only
            // eight-character dates and adds dashes.
            text("date", r.date);
            number("datatype", r.dataType, true);
            number("filetype", r.fileType, true);
            number("tinfo1", r.tInfo1);
            number("tinfo2", r.tInfo2);
            number("tinfo3", r.tInfo3);
            number("tinfo4", r.tInfo4);
            number("flags", r.flags);
            text("font", r.font);
            if (!r.comments.empty()) {
                // The comma is written without a test: the two types above are always there, so
                // `record` cannot be empty here. If they became optional, a record of comments
                // alone would begin with a comma and break the JSON.
                record += ",\"comments\":[";
                for (size_t c = 0; c < r.comments.size(); ++c) record += (c ? "," : "") + JsonString(r.comments[c]);
                record += "]";
            }
            out += ",\"record\":{" + record + "}";
        }
        out += "}";
    }
    return out + "\n]}\n";
}

std::string Sitemap(const SiteContent& site) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n<url><loc>index.html</loc></url>\n";
    // Lists the same files that the index page links to, those with bytes; the index page itself
    // is already in the opening text.
    for (const SiteFile& file : site.files)
        if (file.hasBytes) out += "<url><loc>" + esc(href(PagePath(file))) + "</loc></url>\n";
    return out + "</urlset>\n";
}

// The class names here must match those the pages write. A grid column is at least 20rem, or the
// full width where the screen is narrower, so a small phone does not scroll sideways. In the 90rem
// body four columns with their gaps take 83rem and five would take 104rem, so four is the most.
std::string SiteStyle() {
    return R"(/* The pages of an art pack's site: black paper and the VGA's greys, a grid
   that takes as many columns as the screen has room for. */
:root { color-scheme: dark; }
body { margin: 0 auto; max-width: 90rem; padding: 0 1rem 2rem; background: #000; color: #aaa;
  font: 1rem/1.5 system-ui, sans-serif; }
a { color: #5ff; }
a:focus-visible { outline: 3px solid #ff5; outline-offset: 2px; }
h1, h2 { color: #fff; font-weight: 600; }
h1 { margin: 1rem 0 0.25rem; overflow-wrap: anywhere; }
.skip { position: absolute; left: -100vw; }
.skip:focus { position: static; }
nav ul { display: flex; flex-wrap: wrap; gap: 0.5rem 1.25rem; list-style: none; margin: 0.5rem 0; padding: 0; }
nav a { display: inline-block; padding: 0.4rem 0; }
img { max-width: 100%; height: auto; image-rendering: pixelated; }
figure { margin: 1rem 0; }
figcaption { font-size: 0.875rem; }
.credits, .record { display: grid; grid-template-columns: max-content 1fr; gap: 0.125rem 1rem; }
.credits dt, .record dt { color: #fff; }
dd { margin: 0; overflow-wrap: anywhere; }
.grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(min(100%, 20rem), 1fr)); gap: 1rem;
  list-style: none; margin: 0; padding: 0; }
.grid li { min-width: 0; }
.grid a { display: block; text-decoration: none; }
.grid span { display: block; overflow-wrap: anywhere; }
.grid img, .art img, .cover img { border: 1px solid #555; box-sizing: border-box; }
.grid img { display: block; width: 100%; margin-bottom: 0.25rem; }
.name { color: #fff; font-family: monospace; }
.artist { color: #888; }
.why { color: #f55; }
.comments { white-space: pre-wrap; }
footer { margin-top: 2rem; font-size: 0.875rem; color: #777; }
)";
}

}  // namespace platform
