# The rest of the page beside what the link makes (index.html, index.js, index.wasm): the data
# folder packed by emscripten's file packager (data.js, data.data), fetched by the page once the
# main menu is shown; then web/finish-site.sh writes the sizes the loading bar counts against into
# index.html and a .gz and a .br copy beside every file, for servers that send those.
set(site_dir "${PROJECT_BINARY_DIR}/site")
file(GLOB_RECURSE data_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/Data/*")
add_custom_command(OUTPUT "${site_dir}/data.js" "${site_dir}/data.data"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${site_dir}"
  COMMAND python3 "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py" data.data
    "--preload" "${PROJECT_SOURCE_DIR}/Data@/kelto/Data" --js-output=data.js
  WORKING_DIRECTORY "${site_dir}"
  DEPENDS ${data_files}
  COMMENT "Packing the data folder for the page"
  VERBATIM)
add_custom_target(kelto-site ALL
  COMMAND bash "${PROJECT_SOURCE_DIR}/web/finish-site.sh" "${site_dir}"
  DEPENDS kelto-web "${site_dir}/data.js" "${site_dir}/data.data"
  VERBATIM)
