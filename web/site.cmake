# The browser build (emcmake): both programs compiled to WebAssembly over the
# web host, and the static page that runs them, all in ${CMAKE_BINARY_DIR}/site.
# Included from the top-level list after the glyph data.

set(SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR})

# The programs end by exceptions (ProgramExit), which must cross the frames
# that Asyncify unwinds: emscripten's JavaScript-based exceptions.
add_compile_options(-fexceptions)

# WebAssembly's 128-bit operations, with emscripten's SSE2 header over them:
# the blocks of 16 characters the viewer scans and draws in one step
# (byte_words.h, overview.cpp, text_screen.cpp) are the same code as on
# x86-64, where a byte at a time would cost the page a fifth of its speed.
# Every browser the page is made for (Chromium 91, Firefox 89, Safari 16.4
# and later) runs them.
add_compile_options(-msimd128 -msse2)

include(platform/platform.cmake)  # the platform, and the web host as platform_web

include(programs.cmake)

# Only where a program's end is caught (the session) do the frames it
# crosses have anything to do: everywhere else a call is compiled as one
# that never throws, so that it is a plain call and not a trip through a
# JavaScript trampoline. A program's end then passes over the destructors
# of what its frames held: a run's own objects, held by the session, are
# freed all the same, and a run leaves no more behind than its locals.
set(CATCHING_SOURCES session.cpp art_pack_in_parallel.cpp)
foreach(target ansiview_core joinform_core platform_devices platform_services platform_hosts platform_web)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME)
    if(NOT name IN_LIST CATCHING_SOURCES)
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -fignore-exceptions)
    endif()
  endforeach()
endforeach()

# Asyncify makes every function that may reach a wait one that can be
# suspended and resumed, which slows it down; a call it cannot follow (to a
# virtual function, through a std::function) counts as one that may. Left
# as they are: what is marked NEVER_WAITS("pattern") in the sources
# (platform/devices/never_waits.h), gathered here. Any change to the
# sources gathered from configures again, so a new mark is never missed.
file(GLOB_RECURSE MARKED_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/ansiview/*.cpp ${CMAKE_SOURCE_DIR}/ansiview/*.h
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.h
  ${CMAKE_SOURCE_DIR}/packs/*.cpp ${CMAKE_SOURCE_DIR}/packs/*.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MARKED_SOURCES})
set(ASYNCIFY_NEVER_WAITS)
foreach(source ${MARKED_SOURCES})
  file(STRINGS ${source} marks REGEX "^NEVER_WAITS\\(\"[^\"]+\"\\)")
  foreach(mark ${marks})
    string(REGEX REPLACE "^NEVER_WAITS\\(\"([^\"]+)\"\\).*" "\\1" pattern "${mark}")
    list(APPEND ASYNCIFY_NEVER_WAITS "${pattern}")
  endforeach()
endforeach()
list(SORT ASYNCIFY_NEVER_WAITS)
list(JOIN ASYNCIFY_NEVER_WAITS "," ASYNCIFY_NEVER_WAITS)
message(STATUS "Asyncify leaves as they are: ${ASYNCIFY_NEVER_WAITS}")

set(WEB_LINK_OPTIONS
  -O2 -fexceptions -msimd128
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency)

add_executable(ansiview web/ansiview_page.cpp)
target_link_libraries(ansiview PRIVATE ansiview_core platform_web)
target_link_options(ansiview PRIVATE ${WEB_LINK_OPTIONS} "SHELL:-sASYNCIFY_REMOVE=[${ASYNCIFY_NEVER_WAITS}]"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/art@/art")
set_property(TARGET ansiview APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/art)

# The page's pack reader, a module of its own that the page loads at the
# first file that may be a pack (so that ansiview.wasm holds no archive
# reader): our ZIP and ARJ readers, the desktop's libarchive reader and the
# listing rules, over libarchive and its compression libraries built from
# Debian's sources (tools/web-pack-libraries.sh), all for size.
set(PACK_LIBRARIES_DIR ${CMAKE_BINARY_DIR}/pack-libraries)
set(PACK_LIBRARIES archive lzma bz2 z)
list(TRANSFORM PACK_LIBRARIES REPLACE "(.+)" "${PACK_LIBRARIES_DIR}/lib/lib\\1.a")
add_custom_command(OUTPUT ${PACK_LIBRARIES}
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web-pack-libraries.sh build ${PACK_LIBRARIES_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web-pack-libraries.sh ${CMAKE_SOURCE_DIR}/web/libarchive_config.h
  USES_TERMINAL VERBATIM)
add_custom_target(pack_libraries DEPENDS ${PACK_LIBRARIES})

add_executable(packs web/pack_reader.cpp ${ARCHIVE_READER_SOURCES})
add_dependencies(packs pack_libraries)
target_include_directories(packs PRIVATE ${CMAKE_SOURCE_DIR} ${PACK_LIBRARIES_DIR}/include)
target_link_libraries(packs PRIVATE art_packs ${PACK_LIBRARIES})
target_compile_options(packs PRIVATE -Oz)
target_link_options(packs PRIVATE -Oz -fexceptions -sMODULARIZE -sEXPORT_NAME=VantoPacks
  -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS)

add_executable(joinform web/joinform_page.cpp)
target_link_libraries(joinform PRIVATE joinform_core platform_web)
target_link_options(joinform PRIVATE ${WEB_LINK_OPTIONS})

# The page itself: its scripts copied as they are, its style put into the
# HTML.
set(PAGE_FILES page.js stored_folder.js key_bar.js manifest.webmanifest icon.svg)
set(PAGE_OUTPUTS ${SITE_DIR}/index.html)
add_custom_command(OUTPUT ${SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/web -DOUTPUT=${SITE_DIR}/index.html
    -P ${CMAKE_SOURCE_DIR}/web/inline_style.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.css ${CMAKE_SOURCE_DIR}/web/inline_style.cmake
  VERBATIM)
foreach(file ${PAGE_FILES})
  add_custom_command(OUTPUT ${SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${SITE_DIR}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${file} VERBATIM)
  list(APPEND PAGE_OUTPUTS ${SITE_DIR}/${file})
endforeach()
add_custom_target(page ALL DEPENDS ${PAGE_OUTPUTS})

# The service worker that keeps this build's files for offline use, named
# by their contents (web/service_worker.cmake).
set(OFFLINE_FILES index.html ${PAGE_FILES} ansiview.js ansiview.wasm ansiview.data joinform.js joinform.wasm
  packs.js packs.wasm)
add_custom_target(service_worker ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web/service_worker.js -DSITE_DIR=${SITE_DIR}
    "-DFILES=${OFFLINE_FILES}" -P ${CMAKE_SOURCE_DIR}/web/service_worker.cmake
  VERBATIM)
add_dependencies(service_worker ansiview joinform packs page)

# Precompressed copies beside the site's files (.gz, and .br when Debian's
# brotli is there), for servers that send them as they are; made again
# only for a file newer than its copy.
find_program(BROTLI brotli)
add_custom_target(compressed ALL
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${SITE_DIR} -DBROTLI=${BROTLI} -P ${CMAKE_SOURCE_DIR}/web/compress.cmake
  VERBATIM)
add_dependencies(compressed ansiview joinform packs page service_worker)
