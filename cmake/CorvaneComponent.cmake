# corvane_add_component(<name> <sources...>): a component library
# (lib<name>.so) that serves automation classes through the four in-process
# server entry points made by CORVANE_COMPONENT. It links the automation
# runtime and hides every symbol but the entry points, so that each library
# keeps its own module state and can be unloaded.
function(corvane_add_component name)
  add_library(${name} SHARED ${ARGN})
  target_link_libraries(${name} PRIVATE corvane_automation)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    NO_SONAME ON)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()
