# The desktop shell (src/gui/shell) and the files it embeds: the built page, the page's
# client and the window icon. Included from src/.

# The desktop application's version (the command line reports the project's own).
set(VELTRANE_APP_VERSION 2.2.0)
set(VELTRANE_APP_VERSION ${VELTRANE_APP_VERSION} PARENT_SCOPE)

set(VELTRANE_UPDATE_HOST "veltrane.com" CACHE STRING
    "Host of the version-information server that the page asks for newer releases")
set(VELTRANE_PAGE_DIST "" CACHE PATH
    "A built page (a folder holding index.html) to embed instead of building ui/")

# Build-time generator of the embedded sources.
add_executable(embed_files ${PROJECT_SOURCE_DIR}/tools/embed_files.cpp)
target_link_libraries(embed_files PRIVATE PkgConfig::BROTLI_ENC PkgConfig::GDK_PIXBUF)
# A generator that leaks at exit must not fail the sanitizer build.
set(VELTRANE_RUN_EMBED ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:embed_files>)

set(VELTRANE_UI_DIR ${PROJECT_SOURCE_DIR}/ui)
set(VELTRANE_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
if(VELTRANE_PAGE_DIST)
  set(VELTRANE_PAGE_BUILT ${VELTRANE_PAGE_DIST})
  file(GLOB_RECURSE VELTRANE_PAGE_INPUTS CONFIGURE_DEPENDS ${VELTRANE_PAGE_DIST}/*)
elseif(EXISTS ${VELTRANE_UI_DIR}/package.json)
  # The page's own build (npm ci when the lock file changed, npm run build), copied here.
  set(VELTRANE_PAGE_BUILT ${CMAKE_CURRENT_BINARY_DIR}/page/dist)
  file(GLOB_RECURSE VELTRANE_UI_SOURCES CONFIGURE_DEPENDS
    ${VELTRANE_UI_DIR}/src/* ${VELTRANE_UI_DIR}/public/*)
  file(GLOB VELTRANE_UI_FILES CONFIGURE_DEPENDS ${VELTRANE_UI_DIR}/*.*)
  list(FILTER VELTRANE_UI_FILES EXCLUDE REGEX "/\\.build-lock$")
  # A new host rebuilds the page: the file changes only when the setting does.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/page/update_host.txt
       CONTENT "${VELTRANE_UPDATE_HOST}\n")
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/page/built.stamp
    COMMAND ${CMAKE_COMMAND} -DUI_DIR=${VELTRANE_UI_DIR} -DOUT_DIR=${VELTRANE_PAGE_BUILT}
            -DUPDATE_HOST=${VELTRANE_UPDATE_HOST} -P ${PROJECT_SOURCE_DIR}/cmake/BuildPage.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/page/built.stamp
    DEPENDS ${VELTRANE_UI_SOURCES} ${VELTRANE_UI_FILES} ${PROJECT_SOURCE_DIR}/cmake/BuildPage.cmake
            ${PROJECT_SOURCE_DIR}/scripts/page_build.sh ${CMAKE_CURRENT_BINARY_DIR}/page/update_host.txt
    COMMENT "Building the page (ui/)"
    VERBATIM)
  set(VELTRANE_PAGE_INPUTS ${CMAKE_CURRENT_BINARY_DIR}/page/built.stamp)
else()
  message(FATAL_ERROR "ui/ holds no page to build: set VELTRANE_PAGE_DIST to a built page")
endif()

add_custom_command(
  OUTPUT ${VELTRANE_GENERATED}/page_files.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRANE_GENERATED}
  COMMAND ${VELTRANE_RUN_EMBED} page ${VELTRANE_PAGE_BUILT} ${VELTRANE_GENERATED}/page_files.cpp
  DEPENDS embed_files ${VELTRANE_PAGE_INPUTS}
  COMMENT "Embedding the built page"
  VERBATIM)
add_custom_command(
  OUTPUT ${VELTRANE_GENERATED}/window_icon.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRANE_GENERATED}
  COMMAND ${VELTRANE_RUN_EMBED} rgba ${PROJECT_SOURCE_DIR}/icons/128x128.png ${VELTRANE_GENERATED}/window_icon.cpp
  DEPENDS embed_files ${PROJECT_SOURCE_DIR}/icons/128x128.png
  VERBATIM)
add_custom_command(
  OUTPUT ${VELTRANE_GENERATED}/client_source.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRANE_GENERATED}
  COMMAND ${VELTRANE_RUN_EMBED} text ${CMAKE_CURRENT_SOURCE_DIR}/gui/shell/client.js
          ${VELTRANE_GENERATED}/client_source.cpp client_source
  DEPENDS embed_files ${CMAKE_CURRENT_SOURCE_DIR}/gui/shell/client.js
  VERBATIM)

file(GLOB_RECURSE VELTRANE_SHELL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/gui/shell/*.cpp)
list(REMOVE_ITEM VELTRANE_SHELL_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gui/shell/app_command.cpp)
add_library(veltrane-shell STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/gui/run_gui.cpp ${VELTRANE_SHELL_SOURCES}
  ${VELTRANE_GENERATED}/page_files.cpp ${VELTRANE_GENERATED}/window_icon.cpp
  ${VELTRANE_GENERATED}/client_source.cpp)
target_include_directories(veltrane-shell PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(veltrane-shell PUBLIC VELTRANE_APP_VERSION="${VELTRANE_APP_VERSION}")
target_link_libraries(veltrane-shell PUBLIC veltrane-app PkgConfig::WEBKIT PkgConfig::GTK3
                      PkgConfig::BROTLI_DEC nlohmann_json::nlohmann_json)
# For the tests that compare the embedded files with the build they came from.
set(VELTRANE_PAGE_BUILT ${VELTRANE_PAGE_BUILT} PARENT_SCOPE)
