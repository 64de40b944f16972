// The site's documents, written from its content: every name and record
// text escaped where it stands, and URL-encoded in links.
#pragma once

#include <string>

#include "ansiview/site/site_content.h"

namespace platform {

std::string IndexPage(const SiteContent& site);
// The page of site.files[index].
std::string FilePage(const SiteContent& site, size_t index);
// The pack, its files and their records, for archives and scripts.
std::string IndexJson(const SiteContent& site);
// Every page, by its path from the site's top.
std::string Sitemap(const SiteContent& site);
// The pages' one style sheet.
std::string SiteStyle();

}  // namespace platform
