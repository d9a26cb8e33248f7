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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vizaraze-vizedo)
set(CPACK_PACKAGE_VERSION ${VELTRANE_APP_VERSION})
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Veltrane Daride - Decrypt your encrypted files securely")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Veltrane")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The library packages the executable needs, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
