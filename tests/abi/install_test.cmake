# Installs the build into a fresh prefix with the README's install command,
# then builds and runs a consumer that finds the library with
# find_package(Kelzi) and another built from pkg-config, and the README's
# example both ways exactly as the README shows them: its CMake lines and its
# pkg-config command line, run by the shell; the latter program runs without
# LD_LIBRARY_PATH, from the library folder its link line records.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/readme_text.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
endfunction()

# The README's three install commands: configure a Release build of the
# library alone in build/install, build it, install it into /usr/local. The
# configure command runs as it stands but for its build folder, and must ask
# for a Release build. The build is this tree's own (building the library
# again would double the time of the suite); the install command installs it
# into the test's prefix.
kelzi_read_readme(${README})
list(LENGTH README_INSTALL count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "the README's install block has ${count} commands, not configure, build and install")
endif()
list(GET README_INSTALL 0 configure)
list(GET README_INSTALL 2 install)
separate_arguments(configure UNIX_COMMAND "${configure}")
separate_arguments(install UNIX_COMMAND "${install}")
list(POP_FRONT configure tool)
list(POP_FRONT install installTool)
if(NOT tool STREQUAL "cmake" OR NOT installTool STREQUAL "cmake" OR NOT "build/install" IN_LIST configure
   OR NOT "/usr/local" IN_LIST install)
  message(FATAL_ERROR "the README's install commands are not cmake commands on build/install and /usr/local")
endif()
list(TRANSFORM configure REPLACE "^build/install$" "${WORK_DIR}/release")
execute_process(COMMAND ${CMAKE_COMMAND} ${configure} WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the README's configure command fails (${rc}):\n${out}")
endif()
file(STRINGS ${WORK_DIR}/release/CMakeCache.txt buildType REGEX "^CMAKE_BUILD_TYPE:")
if(NOT buildType STREQUAL "CMAKE_BUILD_TYPE:STRING=Release")
  message(FATAL_ERROR "the README's configure command asks for '${buildType}', not a Release build")
endif()
list(TRANSFORM install REPLACE "^build/install$" "${BUILD_DIR}")
list(TRANSFORM install REPLACE "^/usr/local$" "${prefix}")
run(${CMAKE_COMMAND} ${install})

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
unset(ENV{LD_LIBRARY_PATH})
set(app ${WORK_DIR}/readme-pkg-config)
file(WRITE ${app}/myapp.c "${README_SOURCE}")
execute_process(COMMAND ${SH} -c "${README_PC_COMMAND}" WORKING_DIRECTORY ${app}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the README's line '${README_PC_COMMAND}' fails (${rc}):\n${out}")
endif()
run(${app}/myapp)
