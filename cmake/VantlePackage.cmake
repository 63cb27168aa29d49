# The Debian package of the whole program, made in a build tree with `cpack -G DEB`: what
# `cmake --install` lays out, under /usr. Its dependencies on libraries are what
# dpkg-shlibdeps finds the installed programs and libraries linked to; listed by hand are
# only what the program loads or starts by name. The desktop, MIME and icon databases are
# refreshed by the triggers of the packages that own them (desktop-file-utils,
# shared-mime-info, hicolor-icon-theme), so the package has no maintainer scripts; nor does
# it enable the camera helper's user unit, which the program enables for its own user.
set(VANTLE_PACKAGE_MAINTAINER "Vantle Kestrune developers <developers@oskavel.example>"
    CACHE STRING "The Debian package's maintainer: a name and a mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantle-kestrune)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantle Kestrune developers")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://oskavel.example/vantle-kestrune/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "presentation and live-production tool")
set(CPACK_PACKAGE_DESCRIPTION
    "You write a script of cue cards; while you present, the card text scrolls
on a teleprompter above your other windows and each card becomes a slide,
composed with live video into a program feed that other programs see as a
virtual camera, with its sound mix as a virtual microphone.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTLE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by name: Qt's plug-in for the SVG icons; started by name: xdg-open and xdg-settings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, xdg-utils")
# The virtual camera and microphone, the camera helper's user service, the session bus,
# capture on Wayland, the Wayland platform, and the fonts of card texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "pipewire, wireplumber, systemd, dbus-user-session | dbus-x11, xdg-desktop-portal, qt6-wayland, fonts-dejavu-core, fonts-noto-color-emoji")

# What Debian asks of every package: the copyright and the changelog, compressed.
set(_doc ${PROJECT_BINARY_DIR}/package-doc)
string(TIMESTAMP VANTLE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${_doc}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${_doc}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${_doc}/changelog OUTPUT_FILE ${_doc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${_doc}/copyright ${_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantle-kestrune)

include(CPack)
