# The Windows program (cross-built with mingw-w64, packaging/windows/): a GUI program with its
# icon, version information and manifest, the DLLs beside it in the build tree so that it runs
# from there (under Wine in the tests).
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog" first_line LIMIT_COUNT 1)
string(REGEX REPLACE "^kelto \\(([0-9.]+)-.*" "\\1" KELTO_VERSION "${first_line}")
string(REPLACE "." ";" version_parts "${KELTO_VERSION}.0.0.0")
list(SUBLIST version_parts 0 4 version_parts)
list(JOIN version_parts "," KELTO_VERSION_COMMAS)
list(JOIN version_parts "." KELTO_VERSION_QUAD)
set(KELTO_ICON "${PROJECT_SOURCE_DIR}/packaging/windows/kelto.ico")
set(KELTO_MANIFEST "${PROJECT_BINARY_DIR}/kelto.manifest")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/kelto.manifest" "${KELTO_MANIFEST}" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/kelto.rc.in" "${PROJECT_BINARY_DIR}/kelto.rc" @ONLY)

enable_language(RC)
# SDL's own main() is not used: the C runtime starts main() in a GUI program too.
# <windows.h> (included only by the Windows backends' own files) without its min/max macros and
# rarely used parts.
add_compile_definitions(SDL_MAIN_HANDLED NOMINMAX WIN32_LEAN_AND_MEAN)
# GCC 12 at -O3 warns of an overlapping copy inside std::string's insert that cannot happen (its
# bug 105329); the native build at -O2 does not see it.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)

# The DLLs a program of the build needs, copied beside it: the libraries' from the cache, the
# compiler's runtime from the toolchain.
set(mingw_root /usr/x86_64-w64-mingw32)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE libstdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
  OUTPUT_VARIABLE libgcc_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
set(KELTO_RUNTIME_DLLS "${libstdcxx_dll}" "${libgcc_dll}" "${mingw_root}/lib/libwinpthread-1.dll")
foreach(lib SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf)
  get_target_property(dll ${lib} IMPORTED_LOCATION_RELEASE)
  if(NOT dll)
    get_target_property(dll ${lib} IMPORTED_LOCATION)
  endif()
  list(APPEND KELTO_RUNTIME_DLLS "${dll}")
endforeach()
get_filename_component(lib_bin "${dll}" DIRECTORY)
file(GLOB freetype_harfbuzz "${lib_bin}/libfreetype*.dll" "${lib_bin}/libharfbuzz*.dll")
list(APPEND KELTO_RUNTIME_DLLS ${freetype_harfbuzz})
foreach(dll IN LISTS KELTO_RUNTIME_DLLS)
  if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "a DLL the program needs is missing: ${dll}")
  endif()
endforeach()

# Copies the DLLs beside a target's executable.
function(kelto_copy_dlls target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KELTO_RUNTIME_DLLS} "$<TARGET_FILE_DIR:${target}>")
endfunction()
