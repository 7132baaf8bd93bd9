# Reads the host example out of the README as a user would copy it: the C
# program after "A whole encode and decode", the CMake lines after "From CMake:",
# the pkg-config command line and the install commands after "Install a Release
# build". Sets README_SOURCE, README_CMAKE, README_PC_COMMAND and README_INSTALL
# (a list of the command lines) in the caller's scope; fails when one is missing.

# The first indented block (lines of four leading spaces, blank lines inside it)
# after the first `marker` of `text`, without its indent, each line ending in a
# newline and the block starting with one.
function(kelzi_readme_block readme text marker out)
  string(FIND "${text}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${readme} has no '${marker}'")
  endif()
  string(SUBSTRING "${text}" ${at} -1 rest)
  if(NOT rest MATCHES "\n\n((    [^\n]*\n|\n)+)")
    message(FATAL_ERROR "${readme}: no code block follows '${marker}'")
  endif()
  string(REPLACE "\n    " "\n" lines "\n${CMAKE_MATCH_1}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(kelzi_read_readme readme)
  file(READ "${readme}" text)

  kelzi_readme_block(${readme} "${text}" "A whole encode and decode" source)
  string(REGEX REPLACE "^\n" "" source "${source}")
  string(REGEX REPLACE "\n+$" "\n" source "${source}")

  kelzi_readme_block(${readme} "${text}" "From CMake:" cmake)

  if(NOT text MATCHES "\n    ([^\n]*pkg-config --cflags --libs kelzi[^\n]*)\n")
    message(FATAL_ERROR "${readme} shows no pkg-config command line")
  endif()
  set(pc "${CMAKE_MATCH_1}")

  kelzi_readme_block(${readme} "${text}" "Install a Release build" install)
  string(STRIP "${install}" install)
  string(REPLACE "\n" ";" install "${install}")

  set(README_SOURCE "${source}" PARENT_SCOPE)
  set(README_CMAKE "${cmake}" PARENT_SCOPE)
  set(README_PC_COMMAND "${pc}" PARENT_SCOPE)
  set(README_INSTALL "${install}" PARENT_SCOPE)
endfunction()
