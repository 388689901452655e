# Installation and the Debian package (cpack -G DEB, or scripts/package.sh).
#   /usr/bin/ulvane, /usr/bin/ulvane-cli   the programs
#   /usr/share/ulvane                      the resource tree (ulvpaths.cpp finds
#                                          it from /usr/bin)
#   /usr/share/applications, mime, metainfo, icons/hicolor   desktop integration
# Included at the end of the top-level file, so every program target exists.

include(GNUInstallDirs)

install(TARGETS ulvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ulvane-cli)
    install(TARGETS ulvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${ULV_SHARE_OUT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ulvane)

# The icon theme takes the very pictures the window shows.
foreach(size 16 32 48 64 128 256)
    install(FILES ${ULV_SHARE_OUT}/pixmaps/ulv/ulv${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ulvane.png)
endforeach()
install(FILES ${ULV_SHARE_OUT}/pixmaps/ulv/ulv.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ulvane.svg)

set(ULV_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/share/desktop)
# Screenshots are published under this address by the release; the metadata
# names each one relative to it (scripts/screenshots.sh takes them).
set(ULV_SCREENSHOTS_URL "https://ulvane.example.org/screenshots" CACHE STRING
    "Address the release publishes the AppStream screenshots under")
configure_file(${ULV_DESKTOP_DIR}/org.ulvane.Ulvane.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/org.ulvane.Ulvane.metainfo.xml @ONLY)
install(FILES ${ULV_DESKTOP_DIR}/ulvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ULV_DESKTOP_DIR}/ulvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ulvane.xml)
install(FILES ${CMAKE_BINARY_DIR}/org.ulvane.Ulvane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# ---- the Debian package ------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ulvane)
set(CPACK_PACKAGE_VENDOR Ulvo)
set(CPACK_PACKAGE_CONTACT "Ulvane developers <ulvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for client-side HTML image maps")
set(CPACK_PACKAGE_DESCRIPTION
    "Ulvane opens a picture, lets you draw rectangles, circles, polygons and freehand\n\
outlines on it, gives the picture and each area their HTML attributes, shows\n\
the <img> and <map> code as it changes, saves it as a .map file and exports a\n\
complete HTML page.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# RelWithDebInfo builds carry their debugging information, which users do not need.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ulvane.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan cannot see them: the platform plugin
# without which no window opens. TIFF and MNG pictures need the extra formats.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
include(CPack)

# ---- tests of the installed form --------------------------------------------
# (not in sanitizer builds: the package is made from the normal build)
if(BUILD_TESTING AND NOT ULV_FUZZ AND NOT ULV_SANITIZE)
    add_test(NAME package_deb
             COMMAND ${CMAKE_SOURCE_DIR}/tests/package_deb.sh ${CMAKE_BINARY_DIR})
    # 77: the package was checked but no clean system could be made to install it in
    set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1500)
endif()
