# Packs files into an object library: each becomes a named byte range inside the executable.
# Natively the assembler includes each file whole (.incbin); where the assembler cannot (the
# WebAssembly build) each file becomes a C++ array, written at build time by embed_array.cmake.
option(KELTO_EMBED_ARRAYS "Embed files as C++ arrays instead of with the assembler's .incbin" ${EMSCRIPTEN})
set(KELTO_EMBED_ARRAY_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_array.cmake")

# Writes a generated file only when its content changes, so that configuring again after no
# change leaves it, and everything built from it, as it was.
function(kelto_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

function(kelto_embed target)
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/${target}_data.S")
  set(index "${CMAKE_CURRENT_BINARY_DIR}/${target}_index.cpp")
  # On ELF systems the note keeps the stack not executable; other object formats have no such
  # section (mingw's assembler refuses it).
  set(asm_text ".section .rodata\n")
  if(NOT WIN32 AND NOT APPLE)
    set(asm_text ".section .note.GNU-stack,\"\",@progbits\n${asm_text}")
  endif()
  set(decls "")
  set(rows "")
  set(i 0)
  set(deps "")
  set(arrays "")
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 name)
    list(GET parts 1 file)
    if(KELTO_EMBED_ARRAYS)
      set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${i}.cpp")
      add_custom_command(OUTPUT "${out}"
        COMMAND "${CMAKE_COMMAND}" -DIN=${file} -DOUT=${out} -DSYMBOL=kelto_embed_${i}
          -P "${KELTO_EMBED_ARRAY_SCRIPT}"
        DEPENDS "${file}" "${KELTO_EMBED_ARRAY_SCRIPT}" VERBATIM)
      list(APPEND arrays "${out}")
      # The index holds each size, so a changed file configures again.
      file(SIZE "${file}" size)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
      string(APPEND decls "extern \"C\" const unsigned char kelto_embed_${i}_begin[];\n")
      string(APPEND rows "    {\"${name}\", kelto_embed_${i}_begin, kelto_embed_${i}_begin + ${size}},\n")
    else()
      string(APPEND asm_text ".balign 16\nkelto_embed_${i}_begin:\n.incbin \"${file}\"\nkelto_embed_${i}_end:\n")
      string(APPEND asm_text ".global kelto_embed_${i}_begin\n.global kelto_embed_${i}_end\n")
      string(APPEND decls "extern \"C\" const unsigned char kelto_embed_${i}_begin[], kelto_embed_${i}_end[];\n")
      string(APPEND rows "    {\"${name}\", kelto_embed_${i}_begin, kelto_embed_${i}_end},\n")
    endif()
    list(APPEND deps "${file}")
    math(EXPR i "${i} + 1")
  endforeach()
  kelto_write_if_changed("${index}" "#include <cstddef>\n${decls}namespace kelto::embedded {\nstruct Entry {\n    const char* name;\n    const unsigned char* begin;\n    const unsigned char* end;\n};\nextern const Entry kEntries[] = {\n${rows}    {nullptr, nullptr, nullptr}};\nextern const size_t kEntryCount = ${i};\n}  // namespace kelto::embedded\n")
  if(KELTO_EMBED_ARRAYS)
    add_library(${target} OBJECT ${arrays} "${index}")
  else()
    kelto_write_if_changed("${asm}" "${asm_text}")
    add_library(${target} OBJECT "${asm}" "${index}")
    set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${deps}")
  endif()
endfunction()
