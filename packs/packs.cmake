# The art-pack library: reading a pack (our own ZIP and ARJ readers, the
# listing rules, DOS-name text, archive signatures, the readers on threads
# and in shares) as one static library of position-independent code, below
# everything else of the kit. The programs, the test programs, the helper
# libraries (window, pack) and the page's pack reader link this one library;
# nothing compiles its sources a second time.
#
#   packs/               every build
#   packs/text/          every build: the text of member and DOS names
#   packs/desktop/       the desktop's: a pack opened here, by the pack
#                        library when it needs libarchive, and the kit's
#                        library loader
#   packs/zlib/          the desktop's inflate, by zlib
#   packs/web/           the page's: a pack opened by the page's pack reader
#   packs/libarchive/    the libarchive reader: the desktop's pack library
#                        (libvanto-pack.so) and the page's pack reader only
set(PACKS_DIR ${CMAKE_SOURCE_DIR}/packs)
function(pack_sources out)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${PACKS_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

if(EMSCRIPTEN)
  pack_sources(ART_PACK_SOURCES . text web)
else()
  pack_sources(ART_PACK_SOURCES . text desktop zlib)
endif()
add_library(art_packs STATIC ${ART_PACK_SOURCES})
target_include_directories(art_packs PUBLIC ${CMAKE_SOURCE_DIR})
# Hidden, so that a helper library that links it exports none of it.
set_target_properties(art_packs PROPERTIES POSITION_INDEPENDENT_CODE ON
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(NOT EMSCRIPTEN)
  find_package(ZLIB REQUIRED)
  target_link_libraries(art_packs PRIVATE ${CMAKE_DL_LIBS} ZLIB::ZLIB)
  find_package(Threads REQUIRED)
  target_link_libraries(art_packs PUBLIC Threads::Threads)
endif()

# The libarchive reader, for the pack library and the page's pack reader.
pack_sources(ARCHIVE_READER_SOURCES libarchive)
if(EMSCRIPTEN)
  # The page's pack reader is made for size; the programs use little of it.
  target_compile_options(art_packs PRIVATE -Oz)
endif()
