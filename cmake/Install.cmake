# Where a Linux desktop finds the program, its menu entry and its icons, and the Debian
# package built from them (cmake --build --preset default --target package).
include(GNUInstallDirs)

install(TARGETS vizaraze-vizedo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vizaraze-vizedo-desktop
        RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vizaraze-vizedo)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/com.veltrane.Daride.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 32 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME com.veltrane.Daride.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/icons/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME com.veltrane.Daride.svg)

set(VELTRANE_PACKAGE_MAINTAINER "Veltrane Daride developers <daride@veltrane.com>"
    CACHE STRING "The package's maintainer, a name and an address")

# The manual page and the package's changelog, compressed as Debian keeps them.
set(VELTRANE_DOC_DIR ${CMAKE_CURRENT_BINARY_DIR}/doc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${VELTRANE_DOC_DIR}/changelog @ONLY)
set(VELTRANE_COMPRESSED_DOCS)
foreach(source IN ITEMS ${PROJECT_SOURCE_DIR}/doc/vizaraze-vizedo.1 ${VELTRANE_DOC_DIR}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${VELTRANE_DOC_DIR}/${name}.gz
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${VELTRANE_DOC_DIR}/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND VELTRANE_COMPRESSED_DOCS ${VELTRANE_DOC_DIR}/${name}.gz)
endforeach()
add_custom_target(package-docs ALL DEPENDS ${VELTRANE_COMPRESSED_DOCS})

install(FILES ${VELTRANE_DOC_DIR}/vizaraze-vizedo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELTRANE_DOC_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vizaraze-vizedo)
set(CPACK_PACKAGE_VERSION ${VELTRANE_APP_VERSION})
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Veltrane Daride - Decrypt your encrypted files securely")
# The extended description: lines of at most 80 characters, an empty line between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description)
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELTRANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The library packages the executable needs, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
