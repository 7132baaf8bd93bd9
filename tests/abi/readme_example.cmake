# The README's example compiles as the C it says it is, warning-free, against
# the header of this tree (the install test builds, links and runs it).
include(${CMAKE_CURRENT_LIST_DIR}/readme_text.cmake)
kelzi_read_readme(${README})
file(WRITE ${WORK_DIR}/myapp.c "${README_SOURCE}")
execute_process(COMMAND ${CC} -std=c11 -pedantic -Wall -Wextra -Werror -fsyntax-only -I${INCLUDE_DIR} ${WORK_DIR}/myapp.c
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the README's example does not compile as C (${rc}):\n${out}")
endif()
