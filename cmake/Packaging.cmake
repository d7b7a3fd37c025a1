# The Debian package, made by CPack from the install rules: scripts/package.sh is the one command.
# Its dependencies are computed from the installed binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovanek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tovanek developers <tovanek@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show analog input voltages live on two strip charts")
set(CPACK_PACKAGE_DESCRIPTION "Tovanek reads analog input voltages from data-acquisition hardware and shows
them live on two strip charts. It runs on simulated devices out of the box and on Linux IIO converters,
local or reached through iiod on another machine. The package carries the program, the acquisition
driver library with its header and pkg-config file, and the driver's IIO plugin.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The driver library is the package's own: dpkg-shlibdeps looks for it in the staged tree.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The window needs a font; nothing links to one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-freefont-ttf")
set(CPACK_STRIP_FILES ON)
include(CPack)
