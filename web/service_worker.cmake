# Writes the site's service worker (sw.js) from web/service_worker.js: the
# files it keeps for offline use, and a version made of their contents, so
# that every build that changes a file has a worker of its own.
#   cmake -DSOURCE=web/service_worker.js -DSITE_DIR=build-web/site -DFILES="a;b" -P service_worker.cmake
cmake_minimum_required(VERSION 3.16)  # @VAR@ is no variable reference
set(hashes "")
set(quoted "")
foreach(file ${FILES})
  file(SHA256 ${SITE_DIR}/${file} hash)
  string(APPEND hashes "${file}:${hash}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 VERSION)
list(JOIN quoted ", " FILES)
file(READ ${SOURCE} worker)
string(REPLACE "@VERSION@" "${VERSION}" worker "${worker}")
string(REPLACE "@FILES@" "${FILES}" worker "${worker}")
# Written only when it changes, so that the compressed copies stay.
set(target ${SITE_DIR}/sw.js)
if(EXISTS ${target})
  file(READ ${target} current)
  if(current STREQUAL worker)
    return()
  endif()
endif()
file(WRITE ${target} "${worker}")
