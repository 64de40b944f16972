# The two programs' code as libraries, for every build (desktop and page):
# each build adds its own entry and host. Included after the platform.

file(GLOB ANSIVIEW_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ansiview/*.cpp)
list(FILTER ANSIVIEW_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(ansiview_core STATIC ${ANSIVIEW_SOURCES})
target_link_libraries(ansiview_core PUBLIC platform_services)

# The closing screen's build-time settings.
add_library(joinform_upload_settings INTERFACE)
target_compile_definitions(joinform_upload_settings INTERFACE
  "UPLOAD_BOARD_NAME=\"${UploadBoardName}\""
  "UPLOAD_BOARD_NUMBER=\"${UploadBoardNumber}\""
  "UPLOAD_BOARD_PASSWORD=\"${UploadBoardPassword}\"")

file(GLOB JOINFORM_LIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/joinform/lib/*.cpp)
file(GLOB JOINFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/joinform/*.cpp)
list(FILTER JOINFORM_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(joinform_core STATIC ${JOINFORM_LIB_SOURCES} ${JOINFORM_SOURCES})
target_link_libraries(joinform_core PUBLIC platform_services PRIVATE joinform_upload_settings)
