# Debian package: cpack -G DEB in the build folder (or the "package" target)
# writes tavrolin_<version>_<arch>.deb.
#
# dpkg-shlibdeps finds the libraries the program links (Qt Core, Gui,
# Widgets, Network, Svg, WebEngine, and Pdf, which prints a shown PDF). What it cannot see is named by hand: the
# engine's helper process, the plugins, and the fonts the program substitutes
# for its designed Japanese Gothic and Latin sans faces. The Qt libraries the
# program is built on are named too, since the linker drops a library whose
# symbols a build happens not to use yet. Debian 12's libqt6gui6
# carries the xcb platform plugin itself, and libqt6svg6 the SVG icon and
# image plugins; libqt6sql6-sqlite is the SQLite driver of the history. The ad and tracker filter lists come from the packaged
# browser extension (its lists only) and the public suffixes from Debian's list.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrolin")
set(CPACK_PACKAGE_CONTACT "Tavrolin developers <tavrolin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small web browser with a Japanese user interface")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tavrolin shows web pages in document windows inside one frame window.\n"
    "Each document window has an address box with the list of visited\n"
    "addresses, and the frame's toolbar goes back, forward, stops, refreshes\n"
    "and opens the home and search pages. Its menus and dialogs are in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The local start page needs no address; a build that names one carries it.
if(TAVROLIN_HOME_PAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVROLIN_HOME_PAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine is at least the one the package was built against, so that it
# never installs over an older engine (dpkg-shlibdeps would take the oldest
# version that has the symbols used).
set(engine_version ${TAVROLIN_ENGINE_VERSION})
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginewidgets6 (>= ${engine_version}), libqt6webenginecore6-bin (>= ${engine_version}), libqt6svg6, libqt6sql6-sqlite, xdg-user-dirs, qt6-translations-l10n, fonts-noto-cjk | fonts-ipafont-gothic, fonts-liberation2 | fonts-liberation, fonts-noto-color-emoji, webext-ublock-origin-chromium, publicsuffix, libqt6keychain1")

# Only what the install rules above lay out goes into the package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
