# The Debian package: `cpack -G DEB` in the build folder (or the `package` target) packs what
# install.cmake installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The stretchblt-test authors")
set(CPACK_PACKAGE_CONTACT "The stretchblt-test authors <stretchblt-test@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# Lines of at most 79 characters, as Debian asks; "." alone is an empty line.
set(CPACK_PACKAGE_DESCRIPTION
    "One window shows a stored 24-bit picture in a pane, four empty panes below
it and four buttons. Each button copies the picture into its pane with
StretchBlt and SRCCOPY: straight, or mirrored top to bottom, left to right, or
both, by negative source extents.
.
The classic Windows platform the test was written for is re-created as a
small layer of its own, with a Qt 6 backend that shows real windows. A
companion command, stretchblt-check, runs the same four copies with no
display, on the stored picture or any Windows BMP file, and gives a verdict
per pane.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program substitutes Carlito for the layout's font (Liberation Sans Narrow where Carlito is
# missing); no binary links either.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-crosextra-carlito, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xvfb)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's own form of the installed tree: compressed manual pages and a changelog.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_tree.cmake)
set(CPACK_STRETCHBLT_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)

include(CPack)
