# The program's libraries, the program and its tools: the same list natively and for the web.
enable_testing()
include(cmake/embed.cmake)
# stb's single-header image coders (Debian's libstb-dev): the one JPEG decoder of every build,
# so a texture gives the same pixels natively and in the browser. Header-only, so the web build
# takes the same headers from the build machine.
find_path(KELTO_STB_DIR stb_image.h PATHS /usr/include /usr/local/include PATH_SUFFIXES stb
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_subdirectory(platform)
add_subdirectory(game)
add_subdirectory(shell)
add_subdirectory(about)
add_subdirectory(app)
# The package build (KELTO_DEB) makes the program alone.
if(NOT KELTO_DEB)
  add_subdirectory(tools)
endif()
