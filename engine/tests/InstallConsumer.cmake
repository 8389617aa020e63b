# Installs the engine component of BUILD_DIR into a fresh prefix under
# WORK_DIR, builds the example program of SOURCE_DIR against it twice (with
# find_package(sealEngine), and with pkg-config's flags alone) and has each
# build load the library and answer the engine's version, VERSION.  FLAGS
# go to every compile and link (the sanitizer builds' own); CXX is the
# compiler, GENERATOR the CMake generator.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DFLAGS=...
#         -DGENERATOR=... -DVERSION=... -P InstallConsumer.cmake
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR CXX GENERATOR VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "InstallConsumer.cmake needs -D${var}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${command}\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component engine)

# The CMake package.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/cmake-build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)

# The pkg-config file, found where the install put it.
file(GLOB_RECURSE pc_files ${prefix}/*/sealEngine.pc)
list(LENGTH pc_files count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one installed sealEngine.pc, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
                        pkg-config --cflags --libs sealEngine
                RESULT_VARIABLE rc OUTPUT_VARIABLE pc_flags ERROR_VARIABLE pc_error
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs sealEngine failed: ${pc_error}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
                        pkg-config --variable=libdir sealEngine
                OUTPUT_VARIABLE lib_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(extra_flags UNIX_COMMAND "${FLAGS}")
run(${CXX} -std=c++17 ${extra_flags} ${SOURCE_DIR}/package_a_file.cpp
    -o ${WORK_DIR}/package_a_file-pc ${pc_flags} -Wl,-rpath,${lib_dir})

# Both programs load the installed library and answer its version (a
# package build would need the packaging service running).
foreach(program ${WORK_DIR}/cmake-build/package_a_file ${WORK_DIR}/package_a_file-pc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_STATE_HOME=${WORK_DIR}/state
                          CORVANE_DRIVE_C=${WORK_DIR}/drive ${program} --version
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out MATCHES " ${VERSION}\n$")
    message(FATAL_ERROR "${program} --version answered (${rc}): ${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
