# Installs the build into a fresh prefix, then builds and runs a consumer that
# finds the library with find_package(Kelzi) and another built from pkg-config,
# and the README's example both ways exactly as the README shows them: its CMake
# lines and its pkg-config command line, run by the shell.
include(${CMAKE_CURRENT_LIST_DIR}/readme_text.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/cmake-consumer -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-consumer)
run(${WORK_DIR}/cmake-consumer/consumer)

# The README's example as a CMake project of the README's lines.
kelzi_read_readme(${README})
set(app ${WORK_DIR}/readme-cmake)
file(WRITE ${app}/myapp.c "${README_SOURCE}")
file(WRITE ${app}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(myapp LANGUAGES C)\n${README_CMAKE}")
run(${CMAKE_COMMAND} -S ${app} -B ${app}/build -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${app}/build)
run(${app}/build/myapp)

find_program(PKG_CONFIG pkg-config REQUIRED)
find_program(CC NAMES cc gcc REQUIRED)
find_program(SH sh REQUIRED)
file(GLOB pcdir ${prefix}/lib*/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "${pcdir}")
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs kelzi RESULT_VARIABLE rc OUTPUT_VARIABLE flags
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know kelzi")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CC} ${CONSUMER_DIR}/main.c ${flags} -o ${WORK_DIR}/pc-consumer)
file(GLOB libdir LIST_DIRECTORIES true ${prefix}/lib*)
set(ENV{LD_LIBRARY_PATH} "${libdir}")
run(${WORK_DIR}/pc-consumer)

# The README's pkg-config line, word for word, in the folder of myapp.c.
set(app ${WORK_DIR}/readme-pkg-config)
file(WRITE ${app}/myapp.c "${README_SOURCE}")
execute_process(COMMAND ${SH} -c "${README_PC_COMMAND}" WORKING_DIRECTORY ${app}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the README's line '${README_PC_COMMAND}' fails (${rc}):\n${out}")
endif()
run(${app}/myapp)
