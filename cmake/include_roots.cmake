# Each library of the layers sees only the folders it may depend on. Its
# include root is a folder of links in the build tree, one link per source
# folder the library owns; linking another library (PRIVATE) adds that
# library's root. So an include of a folder above runs into "file not found"
# at build time, and a header a library includes must come from a library it
# links itself.

# The roots are made anew at every configure: a link left from an earlier
# layout could otherwise stand where a folder of links now goes (removing a
# link never touches what it points to).
file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/include_roots)

# Gives `target` an include root holding links to the source `folders`
# (relative to the project), e.g. "skeleton" or "platform/linux".
function(spindrel_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# A static library of the layers: its own folder as its include root, its
# sources listed one by one, and the libraries below it linked PRIVATE.
function(spindrel_layer_library target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LINKS")
  list(TRANSFORM arg_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/${folder}/)
  add_library(${target} STATIC ${arg_SOURCES})
  spindrel_include_root(${target} ${folder})
  if(arg_LINKS)
    target_link_libraries(${target} PRIVATE ${arg_LINKS})
  endif()
endfunction()
