# Run by CPack in the staged tree before the Debian package is built: the
# man pages compressed as Debian has them, and the package's changelog.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB_RECURSE copyright "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/vanto-kit/copyright")
foreach(file ${copyright})
  get_filename_component(doc "${file}" DIRECTORY)
  file(WRITE "${doc}/changelog"
       "vanto-kit (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
       "  * The release kit, packaged.\n\n"
       " -- ${CPACK_PACKAGE_CONTACT}  Thu, 24 Dec 2026 00:00:00 +0000\n")
  execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
