# The platform's libraries. `platform` is the whole virtual PC with its
# headless host: what a program's core, a test or a benchmark links, with no
# window library. `platform_desktop` adds the desktop program's entry and the
# window host's loader; the browser build adds the web host instead
# (web/site.cmake).
#
# What needs large libraries of the system is in two helper libraries of the
# kit's own, loaded only at first use (packs/desktop/kit_library.h) from
# lib/vanto-kit/ beside bin/: libvanto-window.so (the window host, SDL2 and
# X11) and libvanto-pack.so (the pack reader, libarchive).
#
# The tiers are in a strict order, each linking only those below it:
# devices (the machine, and the host interface it is shown through) ->
# services (what the programs are written against) -> hosts (what shows the
# PC, and the session that runs a program on it).

set(PLATFORM_DIR ${CMAKE_SOURCE_DIR}/platform)

# Each library's sources are those of its folders:
#
#   devices/                 platform_devices
#   services/, services/drives/  platform_services, every build
#   hosts/                   platform_hosts, every build
#   hosts/pure/              platform_host_parts: every build, and the window library
#   hosts/png/               the same, the desktop's only
#   hosts/desktop/           platform_desktop (the desktop program's entry and command line)
#   hosts/window/            the window library only
#   hosts/web/               platform_web
#
# Beneath them all, the art packs (packs/packs.cmake), a library of their own.
function(platform_sources out)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${PLATFORM_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

include(${CMAKE_SOURCE_DIR}/packs/packs.cmake)

platform_sources(DEVICE_SOURCES devices)
platform_sources(SERVICE_SOURCES services services/drives)
platform_sources(HOST_SOURCES hosts)
if(EMSCRIPTEN)
  platform_sources(HOST_PART_SOURCES hosts/pure)
else()
  platform_sources(HOST_PART_SOURCES hosts/pure hosts/png)  # the page writes no files of pictures
endif()

# The parts of the hosts that the window library uses too, compiled once.
add_library(platform_host_parts STATIC ${HOST_PART_SOURCES})
set_target_properties(platform_host_parts PROPERTIES POSITION_INDEPENDENT_CODE ON
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(platform_host_parts PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_host_parts PUBLIC art_packs glyph_data)

add_library(platform_devices STATIC ${DEVICE_SOURCES})
add_library(platform_services STATIC ${SERVICE_SOURCES})
add_library(platform_hosts STATIC ${HOST_SOURCES})
foreach(tier devices services hosts)
  target_include_directories(platform_${tier} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(platform_${tier} PUBLIC glyph_data)
endforeach()
target_link_libraries(platform_services PUBLIC platform_devices art_packs)
target_link_libraries(platform_hosts PUBLIC platform_services platform_host_parts)

add_library(platform INTERFACE)
target_link_libraries(platform INTERFACE platform_devices platform_services platform_hosts)

if(EMSCRIPTEN)
  platform_sources(web_sources hosts/web)
  add_library(platform_web STATIC ${web_sources})
  target_link_libraries(platform_web PUBLIC platform)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(X11LIB REQUIRED IMPORTED_TARGET x11)  # the window's UTF-8 title
find_package(PNG REQUIRED)

target_link_libraries(platform_host_parts PRIVATE PNG::PNG)

# A helper library of the kit: built into lib/vanto-kit/ of the build tree,
# installed there under the prefix.
set(VANTO_KIT_LIBRARY_DIR lib/vanto-kit)
function(kit_library target name)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${VANTO_KIT_LIBRARY_DIR})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# The pack library: the libarchive reader over the art-pack library, all of
# it hidden; it needs nothing of the program.
kit_library(vanto_pack vanto-pack ${ARCHIVE_READER_SOURCES})
set_target_properties(vanto_pack PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(vanto_pack PRIVATE art_packs PkgConfig::LIBARCHIVE ZLIB::ZLIB)
if(NOT VANTO_SANITIZE)  # the sanitizers' runtime is the program's
  target_link_options(vanto_pack PRIVATE LINKER:--no-undefined)
endif()
# A program that opens packs finds the library built.
add_dependencies(platform_services vanto_pack)

# The window library holds the window host over the hosts' parts; the
# session's standard error and the stop signal's record are the program's,
# which exports them to it (window_library.exports).
platform_sources(window_sources hosts/window)
kit_library(vanto_window vanto-window ${window_sources})
target_link_libraries(vanto_window PRIVATE platform_host_parts PkgConfig::SDL2 PkgConfig::X11LIB PNG::PNG)
# Its pictures name the program's version (Software).
target_compile_definitions(vanto_window PRIVATE "VANTO_VERSION=\"${PROJECT_VERSION}\"")

platform_sources(desktop_sources hosts/desktop)
add_library(platform_desktop STATIC ${desktop_sources})
target_link_libraries(platform_desktop PUBLIC platform PRIVATE PNG::PNG)
target_link_options(platform_desktop INTERFACE
                    "LINKER:--dynamic-list=${PLATFORM_DIR}/hosts/window/window_library.exports")
target_compile_definitions(platform_desktop PRIVATE "VANTO_VERSION=\"${PROJECT_VERSION}\"")
add_dependencies(platform_desktop vanto_window)
