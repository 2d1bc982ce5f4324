# `cpack -G DEB` in the build folder makes a Debian package of what
# `cmake --install` puts in place, installed under /usr; the libraries it
# needs come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME "tavelin")
set(CPACK_PACKAGE_VENDOR "Tavelin")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "study sheets of word lists, and a rich-text editor to mark them")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tavelin turns a plain word list, one word per line, into a numbered"
    "four-column study sheet for learners preparing for the GRE, GMAT, SAT, ACT"
    "or TOEFL, and marks known words with a double click. It is also an ordinary"
    "rich-text editor for RTF and plain text."
    "."
    "The package holds the window program tavelin and the command-line tool"
    "tavelin-sheet.")
set(CPACK_PACKAGE_CONTACT "${TAVELIN_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVELIN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text needs a font; the system's fixed-pitch face comes from it too. Qt's own
# texts (file dialogs, buttons) in the learner's language come from qt6-translations-l10n.
# The voice and the sound output are loaded when present.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, wordnet-base, qt6-translations-l10n, libespeak-ng1, espeak-ng-data, libpcaudio0")
# Tavelin takes XWayland where a Wayland session offers it; natively on Wayland
# (QT_QPA_PLATFORM=wayland, or a session without X) it needs Qt's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")

include(CPack)
