# The desktop entry, the AppStream metainfo and the Debian package. The program, the tool, the
# resource file, the icons and the udev rule are installed by their own folders.
set(LOWRIG_SCREENSHOT_URL "https://www.kerrow-amps.example/lowrig-editor/screenshot.png"
  CACHE STRING "Where the AppStream metainfo says the screenshot (docs/screenshot.png) is published")

configure_file(${PROJECT_SOURCE_DIR}/packaging/lowrig-editor.desktop.in
  ${CMAKE_BINARY_DIR}/packaging/${LOWRIG_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/lowrig-editor.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${LOWRIG_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${LOWRIG_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${LOWRIG_APP_ID}.metainfo.xml DESTINATION share/metainfo)

set(CPACK_PACKAGE_NAME lowrig-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kerrow Amps")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the Lowrig bass amp modelling device")
set(CPACK_PACKAGE_DESCRIPTION "Lowrig Editor finds a Lowrig device on USB, shows its settings on one panel and sends every change to the device at once. lowrig-tool turns impulse responses into cabinet files and checks backup bundles.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kerrow Amps <support@kerrow-amps.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LOWRIG_SUPPORT_URL})
# The linked run-time libraries come from dpkg-shlibdeps. JUCE opens the X libraries at run time,
# which dpkg-shlibdeps cannot see, and draws text only with a font that fontconfig's files name.
# The support link opens through xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2, fontconfig-config, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
