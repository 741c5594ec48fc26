# Installing the game. Two layouts, as the program finds its data (platform/files.h):
#
# portable (default): `cmake --install BUILD --prefix P` gives
#   P/kelto/kelto                  the program, with its data folder P/kelto/Data/ beside it
#                                  (the save file is written there, so P must be writable)
# installed (-DKELTO_DEB=ON, the Debian package; prefix /usr):
#   P/games/kelto                  the program
#   P/share/games/kelto/Data/      the data, read-only; the save goes to ~/.local/share/kelto
#   P/share/man/man6/kelto.6.gz, P/share/doc/kelto/{copyright,changelog.Debian.gz}
# and in both:
#   P/share/applications/io.github.kelto.Kelto.desktop,
#   P/share/icons/hicolor/NxN/apps/io.github.kelto.Kelto.png,
#   P/share/metainfo/io.github.kelto.Kelto.metainfo.xml
# Without an explicit prefix the portable game goes to the user's own ~/.local.
set(kelto_app_id io.github.kelto.Kelto)
set(kelto_packaging "${PROJECT_SOURCE_DIR}/packaging")

if(KELTO_DEB)
  set(kelto_program_dir games)
  set(kelto_data_dir share/games/kelto/Data)
else()
  if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
  endif()
  set(kelto_program_dir kelto)
  set(kelto_data_dir kelto/Data)
endif()

install(TARGETS kelto RUNTIME DESTINATION ${kelto_program_dir})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Data/" DESTINATION ${kelto_data_dir}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  PATTERN "Kelto.sav" EXCLUDE
  PATTERN "Kelto.sav.*" EXCLUDE)

foreach(size 32 64 128 256)
  install(FILES "${kelto_packaging}/icons/kelto-${size}.png"
    DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME ${kelto_app_id}.png)
endforeach()
install(FILES "${kelto_packaging}/${kelto_app_id}.metainfo.xml" DESTINATION share/metainfo)

# The menu entry starts the program by its absolute path, known only when installing (quoted
# when the path holds characters the entry's Exec key would split or expand).
install(CODE "
  set(exec \"\${CMAKE_INSTALL_PREFIX}/${kelto_program_dir}/kelto\")
  if(exec MATCHES \"[^A-Za-z0-9_./+-]\")
    set(exec \"\\\"\${exec}\\\"\")
  endif()
  set(KELTO_EXEC \"\${exec}\")
  configure_file(\"${kelto_packaging}/${kelto_app_id}.desktop.in\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${kelto_app_id}.desktop\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${kelto_app_id}.desktop\")
")

if(KELTO_DEB)
  include(cmake/deb.cmake)
  return()
endif()

# Installs into a fresh folder and checks the layout, the menu entry and the AppStream data;
# skipped where desktop-file-validate or appstreamcli is missing.
add_test(NAME install.validate
  COMMAND bash "${kelto_packaging}/check_install.sh" "${CMAKE_BINARY_DIR}")
set_tests_properties(install.validate PROPERTIES SKIP_RETURN_CODE 77)
