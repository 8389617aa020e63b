# cmake -DLIST=<components.list> -DDIR=<app folder>/lib -P LinkComponents.cmake
# Makes DIR hold one link to each component library of the build (and
# nothing else), so the build's application folder looks like an installed
# one.
cmake_minimum_required(VERSION 3.20)
file(STRINGS "${LIST}" _libraries)
file(MAKE_DIRECTORY "${DIR}")
file(GLOB _old "${DIR}/*")
set(_wanted "")
foreach(_library IN LISTS _libraries)
  get_filename_component(_name "${_library}" NAME)
  list(APPEND _wanted "${DIR}/${_name}")
  file(CREATE_LINK "${_library}" "${DIR}/${_name}" SYMBOLIC)
endforeach()
foreach(_file IN LISTS _old)
  if(NOT _file IN_LIST _wanted)
    file(REMOVE "${_file}")
  endif()
endforeach()
