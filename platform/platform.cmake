# The platform's libraries. `platform` is the whole virtual PC with its
# headless host: what a program's core, a test or a benchmark links, with no
# window library. `platform_desktop` adds the desktop program's entry and the
# window host's loader; the browser build adds the web host instead
# (web/site.cmake).
#
# What needs large libraries of the system is in two helper libraries of the
# kit's own, loaded only at first use (platform/services/kit_library.h) from
# lib/vanto-kit/ beside bin/: libvanto-window.so (the window host, SDL2 and
# X11) and libvanto-pack.so (the pack reader, libarchive).
#
# The tiers are in a strict order, each linking only those below it:
# devices (the machine, and the host interface it is shown through) ->
# services (what the programs are written against) -> hosts (what shows the
# PC, and the session that runs a program on it).

set(PLATFORM_DIR ${CMAKE_SOURCE_DIR}/platform)
set(PLATFORM_DESKTOP_HOSTS window_library screenshot_file command_line desktop_main
    art_pictures contact_sheet forked_jobs picture_output png_pieces tall_picture)
# In the window library only.
set(PLATFORM_WINDOW_HOSTS window_host x11_window display_watch)
set(PLATFORM_WEB_HOSTS web_host web_page)
# The desktop's pack reader hands what libarchive reads to the pack library;
# the page's hands the pack to the page's pack reader, a module of its own
# (web/site.cmake).
set(PLATFORM_DESKTOP_SERVICES art_pack_reader art_pack_in_shares kit_library zip_inflate_zlib)
# In the pack library only.
set(PLATFORM_PACK_SERVICES archive_pack_reader)
set(PLATFORM_WEB_SERVICES art_pack_reader_web)
set(PLATFORM_DESKTOP_ONLY_HOSTS png_writer)  # the page writes no files of pictures

function(platform_sources out folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PLATFORM_DIR}/${folder}/*.cpp)
  foreach(excluded ${ARGN})
    list(FILTER sources EXCLUDE REGEX "/${excluded}\\.cpp$")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

platform_sources(DEVICE_SOURCES devices)
if(EMSCRIPTEN)
  platform_sources(SERVICE_SOURCES services ${PLATFORM_DESKTOP_SERVICES} ${PLATFORM_PACK_SERVICES})
else()
  platform_sources(SERVICE_SOURCES services ${PLATFORM_PACK_SERVICES} ${PLATFORM_WEB_SERVICES})
endif()
if(EMSCRIPTEN)
  platform_sources(HOST_SOURCES hosts ${PLATFORM_DESKTOP_HOSTS} ${PLATFORM_WEB_HOSTS} ${PLATFORM_DESKTOP_ONLY_HOSTS}
                   ${PLATFORM_WINDOW_HOSTS})
else()
  platform_sources(HOST_SOURCES hosts ${PLATFORM_DESKTOP_HOSTS} ${PLATFORM_WEB_HOSTS} ${PLATFORM_WINDOW_HOSTS})
endif()

add_library(platform_devices STATIC ${DEVICE_SOURCES})
add_library(platform_services STATIC ${SERVICE_SOURCES})
add_library(platform_hosts STATIC ${HOST_SOURCES})
foreach(tier devices services hosts)
  target_include_directories(platform_${tier} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(platform_${tier} PUBLIC glyph_data)
endforeach()
target_link_libraries(platform_services PUBLIC platform_devices)
target_link_libraries(platform_hosts PUBLIC platform_services)

add_library(platform INTERFACE)
target_link_libraries(platform INTERFACE platform_devices platform_services platform_hosts)

if(EMSCRIPTEN)
  add_library(platform_web STATIC ${PLATFORM_DIR}/hosts/web_host.cpp ${PLATFORM_DIR}/hosts/web_page.cpp)
  target_link_libraries(platform_web PUBLIC platform)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(X11LIB REQUIRED IMPORTED_TARGET x11)  # the window's UTF-8 title
find_package(PNG REQUIRED)

target_link_libraries(platform_hosts PRIVATE PNG::PNG)
find_package(ZLIB REQUIRED)  # Deflate for packs; libpng brings it in anyway
target_link_libraries(platform_services PRIVATE ${CMAKE_DL_LIBS} ZLIB::ZLIB)

function(platform_files out folder)
  set(files)
  foreach(name ${ARGN})
    list(APPEND files ${PLATFORM_DIR}/${folder}/${name}.cpp)
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A helper library of the kit: built into lib/vanto-kit/ of the build tree,
# installed there under the prefix.
set(VANTO_KIT_LIBRARY_DIR lib/vanto-kit)
function(kit_library target name)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${VANTO_KIT_LIBRARY_DIR})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# The pack library holds its own copies of what it uses of the services
# (all of it pure), hidden, and needs nothing of the program.
platform_files(pack_sources services ${PLATFORM_PACK_SERVICES} zip_directory zip_legacy_member zip_pack archive_bytes crc32 zip_inflate zip_inflate_zlib zip_unshrink
               zip_unreduce zip_explode member_name_text art_pack art_pack_listing escaped)
kit_library(vanto_pack vanto-pack ${pack_sources})
set_target_properties(vanto_pack PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(vanto_pack PRIVATE PkgConfig::LIBARCHIVE ZLIB::ZLIB)
if(NOT VANTO_SANITIZE)  # the sanitizers' runtime is the program's
  target_link_options(vanto_pack PRIVATE LINKER:--no-undefined)
endif()
# A program that opens packs finds the library built.
add_dependencies(platform_services vanto_pack)

# The window library holds the window host and its own copies of the pure
# parts it uses; the session's standard error and the stop signal's record
# are the program's, which exports them to it (window_library.exports).
platform_files(window_sources hosts ${PLATFORM_WINDOW_HOSTS} screenshot_file key_map valid_utf8 png_writer)
platform_files(window_service_sources services member_name_text)  # the UTF-8 reading of titles
kit_library(vanto_window vanto-window ${window_sources} ${window_service_sources})
target_link_libraries(vanto_window PRIVATE PkgConfig::SDL2 PkgConfig::X11LIB PNG::PNG)

platform_files(desktop_sources hosts ${PLATFORM_DESKTOP_HOSTS})
add_library(platform_desktop STATIC ${desktop_sources})
target_link_libraries(platform_desktop PUBLIC platform PRIVATE PNG::PNG)
target_link_options(platform_desktop INTERFACE
                    "LINKER:--dynamic-list=${PLATFORM_DIR}/hosts/window_library.exports")
target_compile_definitions(platform_desktop PRIVATE "VANTO_VERSION=\"${PROJECT_VERSION}\"")
add_dependencies(platform_desktop vanto_window)
