# corvane_add_component(<name> [TEST] <sources...>): a component library
# (lib<name>.so) that serves automation classes through the four in-process
# server entry points made by CORVANE_COMPONENT. It links the automation
# runtime and the process-wide platform services (debug output, UI
# services) and hides every symbol but the entry points - those of static
# libraries it links included - so that each library keeps its own module
# state and can be unloaded.
#
# Every component but a TEST one is listed in <build>/components.list (one
# library path per line), which scripts/register.sh registers, and is
# installed into the lib/ folder of the installed application folder
# (${CMAKE_INSTALL_LIBDIR}/corvane/lib), where the desktop program finds
# and registers it on its first start. The platform's runtime libraries
# are installed in lib/.
include(GNUInstallDirs)
file(RELATIVE_PATH _corvane_component_to_lib /prefix/${CMAKE_INSTALL_LIBDIR}/corvane/lib /prefix/lib)
file(RELATIVE_PATH _corvane_component_to_libdir /prefix/${CMAKE_INSTALL_LIBDIR}/corvane/lib
     /prefix/${CMAKE_INSTALL_LIBDIR})
set(CORVANE_COMPONENT_INSTALL_RPATH
    "$ORIGIN/${_corvane_component_to_lib};$ORIGIN/${_corvane_component_to_libdir}")

function(corvane_add_component name)
  cmake_parse_arguments(C "TEST" "" "" ${ARGN})
  add_library(${name} SHARED ${C_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE corvane_automation corvane_platform_shared)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    NO_SONAME ON)
  target_link_options(${name} PRIVATE ${CORVANE_NO_UNDEFINED} -Wl,--exclude-libs,ALL)
  if(NOT C_TEST)
    set_property(GLOBAL APPEND PROPERTY CORVANE_COMPONENTS ${name})
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "${CORVANE_COMPONENT_INSTALL_RPATH}")
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/corvane/lib)
  endif()
endfunction()

# Writes <build>/components.list; called once, after every folder is added.
function(corvane_write_component_list)
  get_property(_names GLOBAL PROPERTY CORVANE_COMPONENTS)
  set(_lines "")
  foreach(_name IN LISTS _names)
    string(APPEND _lines "$<TARGET_FILE:${_name}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/components.list CONTENT "${_lines}")
endfunction()
