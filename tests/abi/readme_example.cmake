# Fails unless README holds EXAMPLE as an indented code block (every line
# indented by four spaces, blank lines left blank).
file(READ ${README} readme)
file(READ ${EXAMPLE} example)
string(REGEX REPLACE "\n([^\n])" "\n    \\1" block "${example}")
set(block "    ${block}")
string(FIND "${readme}" "${block}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not show ${EXAMPLE} as an indented code block")
endif()
