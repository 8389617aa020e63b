# Fuzz targets (libFuzzer), built only with -DCORVANE_FUZZ=ON and clang.
#
# Adding a target to a component (a folder such as engine/package):
#   1. write <component>/fuzz/<name>_fuzz.cpp defining
#        extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#      It must stay hermetic: files only inside a temporary folder it makes
#      (and removes), no shared-memory objects, no other processes.  Bad
#      input must end in the parser's own error, never in a crash.
#   2. put a few small seed inputs into <component>/fuzz/corpus/<name>/
#      (the folder must exist and hold at least one file);
#   3. optionally a libFuzzer dictionary <component>/fuzz/<name>.dict;
#   4. declare it in the component's CMakeLists.txt:
#        corvane_add_fuzzer(<name> SOURCES fuzz/<name>_fuzz.cpp LIBRARIES <libs...>)
# scripts/fuzz.sh then replays the corpus and fuzzes the new target with
# the others.  An input that once crashed a target stays in its corpus as
# regress-<what>, so every later run replays it.
#
# Every target is listed in <build>/fuzz/targets.tsv (name, program, corpus
# folder, dictionary or "-") for the scripts, and the target
# corvane_fuzzers builds them all.

if(CORVANE_FUZZ AND NOT TARGET corvane_fuzzers)
  add_custom_target(corvane_fuzzers)
endif()

function(corvane_add_fuzzer name)
  if(NOT CORVANE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT F_SOURCES)
    message(FATAL_ERROR "corvane_add_fuzzer(${name}): no SOURCES")
  endif()
  set(_corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  file(GLOB _seeds ${_corpus}/*)
  if(NOT _seeds)
    message(FATAL_ERROR "corvane_add_fuzzer(${name}): no seed inputs in ${_corpus}")
  endif()
  set(_dict ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}.dict)
  if(NOT EXISTS ${_dict})
    set(_dict "-")
  endif()

  set(_target ${name}_fuzz)
  add_executable(${_target} ${F_SOURCES})
  target_link_libraries(${_target} PRIVATE ${F_LIBRARIES})
  target_compile_options(${_target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${_target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(corvane_fuzzers ${_target})
  set_property(GLOBAL APPEND PROPERTY CORVANE_FUZZ_TARGETS
               "${name}\t$<TARGET_FILE:${_target}>\t${_corpus}\t${_dict}")
endfunction()

# Called once at the end of the top-level CMakeLists.txt.
function(corvane_write_fuzz_target_list)
  if(NOT CORVANE_FUZZ)
    return()
  endif()
  get_property(_targets GLOBAL PROPERTY CORVANE_FUZZ_TARGETS)
  list(JOIN _targets "\n" _lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/targets.tsv CONTENT "${_lines}\n")
endfunction()
