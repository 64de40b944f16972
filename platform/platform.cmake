# The platform's libraries. `platform` is the whole virtual PC with its
# headless host: what a program's core, a test or a benchmark links, with no
# window library. `platform_desktop` adds the window host and the desktop
# program's entry; the browser build adds the web host instead (web/site.cmake).
#
# The tiers call each other both ways (a service reaches the machine, the
# machine's clock lets the host's script act at a poll), so the three static
# libraries name each other: the linker takes them as often as needed.

set(PLATFORM_DIR ${CMAKE_SOURCE_DIR}/platform)
set(PLATFORM_DESKTOP_HOSTS window_host x11_window display_watch screenshot_file command_line desktop_main
    art_pictures contact_sheet forked_jobs picture_output png_pieces tall_picture)
set(PLATFORM_WEB_HOSTS web_host web_page)
# The pack reader through libarchive is the desktop's; the page's reads ZIP
# and ARJ by our own readers alone, which every build has.
set(PLATFORM_DESKTOP_SERVICES art_pack_reader)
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
  platform_sources(SERVICE_SOURCES services ${PLATFORM_DESKTOP_SERVICES})
else()
  platform_sources(SERVICE_SOURCES services ${PLATFORM_WEB_SERVICES})
endif()
if(EMSCRIPTEN)
  platform_sources(HOST_SOURCES hosts ${PLATFORM_DESKTOP_HOSTS} ${PLATFORM_WEB_HOSTS} ${PLATFORM_DESKTOP_ONLY_HOSTS})
else()
  platform_sources(HOST_SOURCES hosts ${PLATFORM_DESKTOP_HOSTS} ${PLATFORM_WEB_HOSTS})
endif()

add_library(platform_devices STATIC ${DEVICE_SOURCES})
add_library(platform_services STATIC ${SERVICE_SOURCES})
add_library(platform_hosts STATIC ${HOST_SOURCES})
foreach(tier devices services hosts)
  target_include_directories(platform_${tier} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(platform_${tier} PUBLIC glyph_data)
endforeach()
target_link_libraries(platform_devices PUBLIC platform_hosts platform_services)
target_link_libraries(platform_services PUBLIC platform_devices platform_hosts)
target_link_libraries(platform_hosts PUBLIC platform_devices platform_services)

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
target_link_libraries(platform_services PRIVATE PkgConfig::LIBARCHIVE)

set(desktop_sources)
foreach(name ${PLATFORM_DESKTOP_HOSTS})
  list(APPEND desktop_sources ${PLATFORM_DIR}/hosts/${name}.cpp)
endforeach()
add_library(platform_desktop STATIC ${desktop_sources})
target_link_libraries(platform_desktop PUBLIC platform PRIVATE PkgConfig::SDL2 PkgConfig::X11LIB PNG::PNG)
target_compile_definitions(platform_desktop PRIVATE "VANTO_VERSION=\"${PROJECT_VERSION}\"")
