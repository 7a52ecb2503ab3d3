# The program's resources: the scripts resources/*.rsc (string table, byte
# resources such as the "RichText" help document, and later menus, tool bars
# and dialog templates) compiled into one id header,
# <build>/resources/resource_ids.h (#include "resources/resource_ids.h"), and
# a table source linked into TARGET.
function(quorvel_compile_resources target)
  set(src ${PROJECT_SOURCE_DIR}/resources)
  set(out ${PROJECT_BINARY_DIR}/resources)
  if(NOT TARGET resource_compiler)
    add_executable(resource_compiler ${src}/generator/resource_compiler.cpp
      ${src}/generator/resource_set.cpp ${src}/generator/script_reader.cpp)
  endif()
  file(GLOB scripts CONFIGURE_DEPENDS ${src}/*.rsc)
  # Every data file a script may name; a change to any rebuilds the tables.
  file(GLOB_RECURSE data CONFIGURE_DEPENDS ${src}/*)
  list(FILTER data EXCLUDE REGEX "/generator/|\\.cmake$")
  add_custom_command(
    OUTPUT ${out}/resource_ids.h ${out}/resource_data.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND resource_compiler --header ${out}/resource_ids.h --source ${out}/resource_data.cpp ${scripts}
    DEPENDS resource_compiler ${data}
    COMMENT "Compiling the program's resources"
    VERBATIM)
  target_sources(${target} PRIVATE ${out}/resource_data.cpp ${out}/resource_ids.h)
  target_include_directories(${target} PUBLIC ${PROJECT_BINARY_DIR})
endfunction()
