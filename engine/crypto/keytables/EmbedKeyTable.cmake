# Turns one key table (1,024 lines of 64 hexadecimal digits) into a C++
# source holding it as const char NAME[1024][65].  Run as
#   cmake -DINPUT=<file.keys> -DOUTPUT=<file.cpp> -DNAME=<symbol> -P EmbedKeyTable.cmake
# The .keys file is the only copy of the table; the build refuses a file that
# is not exactly 1,024 such lines.
file(SIZE "${INPUT}" _size)
if(NOT _size EQUAL 66560)
  message(FATAL_ERROR "${INPUT}: ${_size} bytes, expected 1024 lines of 64 hex digits (66560 bytes)")
endif()
file(STRINGS "${INPUT}" _lines)
list(LENGTH _lines _count)
if(NOT _count EQUAL 1024)
  message(FATAL_ERROR "${INPUT}: ${_count} lines, expected 1024")
endif()
set(_body "")
set(_n 0)
foreach(_line IN LISTS _lines)
  string(LENGTH "${_line}" _len)
  if(NOT _len EQUAL 64 OR NOT _line MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "${INPUT}: line ${_n} is not 64 hexadecimal digits")
  endif()
  string(APPEND _body "  \"${_line}\",\n")
  math(EXPR _n "${_n} + 1")
endforeach()
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT} at build time; edit the .keys file, not this.\n"
  "extern const char ${NAME}[1024][65];\n"
  "const char ${NAME}[1024][65] = {\n${_body}};\n")
