# The program's libraries, the program and its tools: the same list natively and for the web.
enable_testing()
include(cmake/embed.cmake)
add_subdirectory(platform)
add_subdirectory(game)
add_subdirectory(shell)
add_subdirectory(about)
add_subdirectory(app)
# The package build (KELTO_DEB) makes the program alone.
if(NOT KELTO_DEB)
  add_subdirectory(tools)
endif()
