# corvane_add_tests(<name> LIBS <libs...>): one GoogleTest program from every
# tests/*_test.cpp of the calling folder, registered with CTest.
function(corvane_add_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  if(NOT _srcs)
    return()
  endif()
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(${name} ${_srcs} ${_support})
  target_link_libraries(${name} PRIVATE ${T_LIBS} corvane_testsupport GTest::gtest
                        GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    CORVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    CORVANE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()

# corvane_glob_sources(<var>): the *.cpp and *.c files of the calling folder.
macro(corvane_glob_sources var)
  file(GLOB ${var} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
endmacro()

# corvane_library(<name> LIBS <libs...>): a static library of the calling
# folder's sources (an interface library while the folder has none yet).
function(corvane_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  corvane_glob_sources(_sources)
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()
