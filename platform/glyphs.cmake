# Target glyph_data: the PC's bitmap fonts and the stroked fonts, generated at
# build time from Debian's font packages by tools/make_glyph_data.py. Nothing
# generated is kept in the source tree.

set(GLYPH_VGA8X16 /usr/share/consolefonts/default8x16.psf.gz)
set(GLYPH_VGA8X8 /usr/share/consolefonts/cp865-8x8.psf.gz)
set(GLYPH_VGA8X8_EXTRA /usr/share/consolefonts/Uni2-VGA8.psf.gz)
set(GLYPH_TRIPLEX /usr/share/hershey-fonts/rowmant.jhf)
set(GLYPH_SMALL /usr/share/hershey-fonts/rowmans.jhf)

function(glyph_source_required path package)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "Glyph source ${path} is missing: install the Debian package ${package}")
  endif()
endfunction()
glyph_source_required(${GLYPH_VGA8X16} console-data)
glyph_source_required(${GLYPH_VGA8X8} console-data)
glyph_source_required(${GLYPH_VGA8X8_EXTRA} console-setup-linux)
glyph_source_required(${GLYPH_TRIPLEX} hershey-fonts-data)
glyph_source_required(${GLYPH_SMALL} hershey-fonts-data)

set(GLYPH_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(GLYPH_SOURCE ${GLYPH_GENERATED_DIR}/glyph_data.cpp)
set(GLYPH_HEADER ${GLYPH_GENERATED_DIR}/platform/stroke_data.h)
set(GLYPH_SCRIPT ${CMAKE_SOURCE_DIR}/tools/make_glyph_data.py)

add_custom_command(
  OUTPUT ${GLYPH_SOURCE} ${GLYPH_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GLYPH_GENERATED_DIR}/platform
  COMMAND Python3::Interpreter ${GLYPH_SCRIPT}
          --vga8x16 ${GLYPH_VGA8X16}
          --vga8x8 ${GLYPH_VGA8X8}
          --vga8x8-extra ${GLYPH_VGA8X8_EXTRA}
          --triplex ${GLYPH_TRIPLEX}
          --small ${GLYPH_SMALL}
          --source ${GLYPH_SOURCE}
          --header ${GLYPH_HEADER}
          --header-include platform/stroke_data.h
  DEPENDS ${GLYPH_SCRIPT} ${GLYPH_VGA8X16} ${GLYPH_VGA8X8} ${GLYPH_VGA8X8_EXTRA} ${GLYPH_TRIPLEX} ${GLYPH_SMALL}
  COMMENT "Generating the glyph data from the installed fonts"
  VERBATIM)

add_library(glyph_data STATIC ${GLYPH_SOURCE} ${GLYPH_HEADER})
# The generated directory holds platform/stroke_data.h, read by the stroked-font renderer.
target_include_directories(glyph_data PUBLIC ${CMAKE_SOURCE_DIR} ${GLYPH_GENERATED_DIR})
