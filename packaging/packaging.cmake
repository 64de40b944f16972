# Installing like a Linux program: the two programs, their man pages,
# desktop entries and icons, and the Debian package made by CPack.
include(GNUInstallDirs)

install(TARGETS ansiview joinform RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The helper libraries the programs load at first use, found from bin/.
install(TARGETS vanto_window vanto_pack LIBRARY DESTINATION ${VANTO_KIT_LIBRARY_DIR})

set(VANTO_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
foreach(program ansiview joinform)
  configure_file(${VANTO_PACKAGING}/${program}.1.in ${CMAKE_BINARY_DIR}/man/${program}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${VANTO_PACKAGING}/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()
install(FILES ${VANTO_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vanto-kit)
# The page's built files (tools/web.sh build, into build-web/site/), which
# ansiview --site puts in a site's kit/: taken into the build tree at every
# build (share/vanto-kit/web beside bin/, where the program looks for them),
# an empty folder when the page was not built.
set(VANTO_WEB_FILES ${CMAKE_BINARY_DIR}/share/vanto-kit/web)
add_custom_target(web_files ALL
  COMMAND ${CMAKE_COMMAND} -DFROM=${CMAKE_SOURCE_DIR}/build-web/site -DTO=${VANTO_WEB_FILES}
          -P ${VANTO_PACKAGING}/web_files.cmake
  COMMENT "The page's built files, when there are"
  VERBATIM)
install(DIRECTORY ${VANTO_WEB_FILES}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vanto-kit/web)
# ANSI art as a file type of its own, which ansiview's desktop entry claims;
# the archive types it lists are the desktop's own.
install(FILES ${VANTO_PACKAGING}/vanto-kit.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The icons of 128 and 256 dots are the programs' own screens, shot headless
# as each program is built: the viewer's menu on the sample art, joinform's
# menu after its logo reveal. The small ones, up to 64, where a screen scaled
# down is a smudge, are emblems drawn for their size. Made with every build
# of a program, so that whatever was built installs.
add_executable(make_icon ${VANTO_PACKAGING}/make_icon.cpp)
target_link_libraries(make_icon PRIVATE PNG::PNG)
set(VANTO_EMBLEM_SIZES 16 32 48 64)
set(VANTO_SCREEN_SIZES 128 256)
set(VANTO_ICON_SIZES ${VANTO_EMBLEM_SIZES} ${VANTO_SCREEN_SIZES})
set(ansiview_icon_script "shot ${CMAKE_BINARY_DIR}/icons/ansiview-screen.png\nkey Esc\n")
set(joinform_icon_script "shot ${CMAKE_BINARY_DIR}/icons/joinform-screen.png\nkey Down Down Down Down Enter\n")
foreach(program ansiview joinform)
  file(WRITE ${CMAKE_BINARY_DIR}/icons/${program}-icon.script "${${program}_icon_script}")
  foreach(size ${VANTO_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/icons/${program}-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${program}.png)
  endforeach()
  add_dependencies(${program} make_icon)
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env VANTO_HOST=headless VANTO_SCRIPT=${CMAKE_BINARY_DIR}/icons/${program}-icon.script
            $<TARGET_FILE:${program}> ${CMAKE_SOURCE_DIR}/art
    COMMAND make_icon ${CMAKE_BINARY_DIR}/icons/${program}-screen.png ${CMAKE_BINARY_DIR}/icons/${program}
            ${VANTO_SCREEN_SIZES}
    COMMAND make_icon --emblem ${program} ${CMAKE_BINARY_DIR}/icons/${program} ${VANTO_EMBLEM_SIZES}
    COMMENT "Icons of ${program}"
    VERBATIM)
endforeach()

# The Debian package. Its dependencies are found from the libraries the
# programs link; the fonts are read at build time and embedded, so their
# packages are needed only to build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vanto-kit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR VaNtO)
set(CPACK_PACKAGE_CONTACT "VaNtO release kit <kit@vanto.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ANSI art viewer and application form of the VaNtO art group")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The release kit of the ANSI-art group VaNtO, on a virtual DOS PC with a
VGA display, keyboard and mouse: ansiview shows ANSI art files and art packs
(ZIP, ARJ, LHA, RAR, 7z, tar) in four screen modes, and joinform fills in an
application to join the group.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
# Debian wants its man pages compressed and a changelog beside the copyright.
set(CPACK_PRE_BUILD_SCRIPTS ${VANTO_PACKAGING}/debian_tidy.cmake)
include(CPack)
