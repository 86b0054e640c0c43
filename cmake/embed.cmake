# Turns files into a static library of byte arrays, so the program carries
# its icons and fonts without reading anything from disk.
#
#   ondrel_embed(target file...)
#
# Each file becomes an entry of `ondrel::assets::all()` keyed by its file name.
set(ONDREL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake)

function(ondrel_embed target)
  set(generated)
  set(entries "")
  set(decls "")
  set(index 0)
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME)
    set(out ${CMAKE_BINARY_DIR}/embedded/asset_${index}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=ondrel_asset_${index}
              -P ${ONDREL_EMBED_SCRIPT}
      DEPENDS ${file} ${ONDREL_EMBED_SCRIPT}
      VERBATIM)
    list(APPEND generated ${out})
    string(APPEND decls "extern const unsigned char ondrel_asset_${index}[];\nextern const std::size_t ondrel_asset_${index}_size;\n")
    string(APPEND entries "    {\"${name}\", {ondrel_asset_${index}, ondrel_asset_${index}_size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(table ${CMAKE_BINARY_DIR}/embedded/asset_table.cpp)
  file(WRITE ${table}.in
"#include \"assets/assets.hpp\"\n#include <cstddef>\n${decls}\nnamespace ondrel::assets {\nconst Asset kTable[] = {\n${entries}    {nullptr, {}},\n};\nstd::span<const Asset> all() { return {kTable, sizeof(kTable) / sizeof(kTable[0]) - 1}; }\n}\n")
  configure_file(${table}.in ${table} COPYONLY)
  add_library(${target} STATIC ${generated} ${table} ${CMAKE_SOURCE_DIR}/src/assets/assets.cpp)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()
