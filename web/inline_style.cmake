# Writes the site's index.html: web/index.html with page.css put in place of
# its link, so that the page's first paint needs no second file.
#   cmake -DSOURCE_DIR=web -DOUTPUT=site/index.html -P inline_style.cmake
file(READ ${SOURCE_DIR}/index.html page)
file(READ ${SOURCE_DIR}/page.css style)
set(link "<link rel=\"stylesheet\" href=\"page.css\">")
string(FIND "${page}" "${link}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "web/index.html has no link to page.css")
endif()
string(REPLACE "${link}" "<style>\n${style}</style>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
