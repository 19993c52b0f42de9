# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (scripts/package.sh: cpack -G DEB in a build configured for the
# prefix /usr). Its dependencies come from dpkg-shlibdeps over the installed programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvor)
set(CPACK_PACKAGE_VENDOR "The Kelvor developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Kelvor developers <kelvor@kelvor.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming environment for fischertechnik interfaces")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://kelvor.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's German texts for the file dialogs, context menus and standard buttons.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# The long description; CPack puts the summary above it as the synopsis and indents
# it, an empty line separating paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kelvor lets you write small programs in a German keyword language (MOTOR,
DELAY, WENN ... DANN, WIEDERHOLE SOLANGE ... BIS) that drive the motors and
read the switches of a fischertechnik interface box, run them and follow their
run protocol. A built-in simulated interface needs no hardware.

The package holds the window program kelvor, the command-line runner
kelvor-run, the checker kelvor-check with tasks that check themselves, the box
emulator kelvor-box-emulator and example programs.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
