# The Debian package, made by CPack: cmake --build BUILD --target package gives
# BUILD/kelto_VERSION-RELEASE_ARCH.deb. Its dependencies are computed from the program by
# dpkg-shlibdeps.
set(kelto_deb_docs "${CMAKE_BINARY_DIR}/deb")
# Compressed without names or times, so that the package is the same from build to build.
add_custom_command(
  OUTPUT "${kelto_deb_docs}/kelto.6.gz" "${kelto_deb_docs}/changelog.Debian.gz"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${kelto_deb_docs}"
  COMMAND gzip -9nc "${kelto_packaging}/kelto.6" > "${kelto_deb_docs}/kelto.6.gz"
  COMMAND gzip -9nc "${kelto_packaging}/changelog" > "${kelto_deb_docs}/changelog.Debian.gz"
  DEPENDS "${kelto_packaging}/kelto.6" "${kelto_packaging}/changelog"
  VERBATIM)
add_custom_target(kelto_deb_docs ALL
  DEPENDS "${kelto_deb_docs}/kelto.6.gz" "${kelto_deb_docs}/changelog.Debian.gz")
install(FILES "${kelto_deb_docs}/kelto.6.gz" DESTINATION share/man/man6)
install(FILES "${kelto_packaging}/copyright" "${kelto_deb_docs}/changelog.Debian.gz"
  DESTINATION share/doc/kelto)
install(FILES "${kelto_packaging}/lintian-overrides" DESTINATION share/lintian/overrides
  RENAME kelto)
# Stripped as Debian strips a program: no symbols, no compiler notes.
install(CODE "
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${kelto_program_dir}/kelto\"
    COMMAND_ERROR_IS_FATAL ANY)
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelto)
set(CPACK_PACKAGE_VERSION 1.0)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Kelto team <kelto-team@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/kelto/kelto)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "small platform game of walking, jumping and falling
A hero walks, jumps and falls across screens of rectangular blocks, ten
screens to a level and ten levels in all. The game has one save slot, a main
menu with picture buttons, an About window with an analog clock, and sounds;
its texts are in Russian. It is played with the keyboard or a game
controller.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
