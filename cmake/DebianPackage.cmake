# The Debian package of the installed program: Quillary_<version>_<architecture>.deb, built by
# `cpack -G DEB` in a release build folder (scripts/package-deb.sh). The version is the project
# version, the one the program reports; the library dependencies are read off the program by
# dpkg-shlibdeps.
set(QUILLARY_PACKAGE_MAINTAINER "Vantor <quillary@vantor.app>" CACHE STRING "Maintainer field of the Debian package")

install(FILES assets/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian wants a compressed change log in the package's documentation folder (a package of its
# own making, so changelog.gz).
string(TIMESTAMP QUILLARY_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(assets/debian/changelog.Debian.in "${CMAKE_BINARY_DIR}/debian/changelog.Debian" @ONLY)
set(_changelog "${CMAKE_BINARY_DIR}/debian/changelog.gz")
execute_process(COMMAND gzip -9 -n -c "${CMAKE_BINARY_DIR}/debian/changelog.Debian"
                OUTPUT_FILE "${_changelog}" COMMAND_ERROR_IS_FATAL ANY)
install(FILES "${_changelog}" DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillary)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Vantor")
set(CPACK_PACKAGE_CONTACT "${QUILLARY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writing program with an AI assistant")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillary keeps a book, a story, an essay, a journal or a document as a\n"
    "project of pages: rich text, spreadsheet grids, character lists and\n"
    "citations, with scene notes, word goals, backups and a recovery draft.\n"
    "An optional AI assistant answers about the page or the whole project.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vantor.app")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the program links are found by dpkg-shlibdeps; what it uses at run time
# without linking is named here.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, gnome-keyring")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_FILE_NAME "Quillary_${PROJECT_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb")
include(CPack)
