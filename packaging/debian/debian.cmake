# The Debian package (cpack -G DEB in a Linux build): quillane_1.0_amd64.deb,
# its dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quillane developers <${QUILLANE_CONTACT_MAIL_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLANE_CONTACT_WEB_LINK}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialog's captions are Russian: without a face that has Cyrillic they
# are blank (DejaVu Sans has it). xdg-open opens its links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION
"Quillane draws fractals of the iterated-function-system kind full screen,
by the chaos game. The figure deforms every second frame and morphs into
one of seventeen preset figures, with optional lighting and colour. It runs
standalone or as an xscreensaver hack; its settings dialog is in Russian.
.
The package also holds quillane-render, which renders the same animation
headlessly to frame hashes, PNG files or a YUV4MPEG2 video.")
