# Reads the host example out of the README as a user would copy it: the C
# program after "A whole encode and decode", the CMake lines after "From CMake:"
# and the pkg-config command line. Sets README_SOURCE, README_CMAKE and
# README_PC_COMMAND in the caller's scope; fails when one is missing.
function(kelzi_read_readme readme)
  file(READ "${readme}" text)
  # An indented block: lines of four leading spaces, blank lines inside it.
  set(block "((    [^\n]*\n|\n)+)")

  string(FIND "${text}" "A whole encode and decode" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${readme} has no 'A whole encode and decode' example")
  endif()
  string(SUBSTRING "${text}" ${at} -1 rest)
  if(NOT rest MATCHES "\n\n${block}")
    message(FATAL_ERROR "${readme}: no code block follows 'A whole encode and decode'")
  endif()
  set(source "\n${CMAKE_MATCH_1}")
  string(REPLACE "\n    " "\n" source "${source}")
  string(REGEX REPLACE "^\n" "" source "${source}")
  string(REGEX REPLACE "\n+$" "\n" source "${source}")

  string(FIND "${text}" "From CMake:" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${readme} has no 'From CMake:' lines")
  endif()
  string(SUBSTRING "${text}" ${at} -1 rest)
  if(NOT rest MATCHES "\n\n${block}")
    message(FATAL_ERROR "${readme}: no code block follows 'From CMake:'")
  endif()
  set(cmake "\n${CMAKE_MATCH_1}")
  string(REPLACE "\n    " "\n" cmake "${cmake}")

  if(NOT text MATCHES "\n    ([^\n]*pkg-config --cflags --libs kelzi[^\n]*)\n")
    message(FATAL_ERROR "${readme} shows no pkg-config command line")
  endif()
  set(README_SOURCE "${source}" PARENT_SCOPE)
  set(README_CMAKE "${cmake}" PARENT_SCOPE)
  set(README_PC_COMMAND "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
