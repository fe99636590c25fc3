# Writes the frame hashes of a reference file (line 1 "run ...", then
# "<frame> <hash>" lines) as a C++ table, so that a test can compare an
# animation's frames with them on any host (a Windows test under Wine reads
# no Linux path). Called as:
#   cmake -DGOLDEN=... -DOUTPUT=... -P golden_frames.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${GOLDEN}" lines)
list(POP_FRONT lines header)
set(table "// Made from ${GOLDEN} by tests/golden_frames.cmake.\n")
string(APPEND table "#pragma once\n#include <cstdint>\n\n// ${header}\ninline constexpr uint64_t goldenDefaultFrames[] = {\n")
set(expected 1)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9]+) ([0-9a-f]+)$")
    message(FATAL_ERROR "${GOLDEN}: not a frame line: ${line}")
  endif()
  if(NOT CMAKE_MATCH_1 EQUAL expected)
    message(FATAL_ERROR "${GOLDEN}: frame ${CMAKE_MATCH_1} where ${expected} was due")
  endif()
  string(APPEND table "    0x${CMAKE_MATCH_2}ull,\n")
  math(EXPR expected "${expected} + 1")
endforeach()
string(APPEND table "};\n")
file(WRITE "${OUTPUT}.new" "${table}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
