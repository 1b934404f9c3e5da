# Runs the front end on one input and checks how it ended. Called by ctest
# with:
#   FRONTEND, EMULATOR               the program and what runs it (Wine for a Windows build)
#   ARG_COUNT, ARG_0, ARG_1, ...     how many arguments it gets, and each of them
#   EXPECT_RC                        the exit code
#   EXPECT                           regular expressions, separated by @@, that the
#                                    output (stdout and stderr) must match
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/expect_matches.cmake)

set(args)
if(ARG_COUNT GREATER 0)
    math(EXPR last "${ARG_COUNT} - 1")
    foreach(i RANGE ${last})
        list(APPEND args "${ARG_${i}}")
    endforeach()
endif()
execute_process(COMMAND ${EMULATOR} ${FRONTEND} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
string(LENGTH "${text}" length)
if(length GREATER 20000)
    string(SUBSTRING "${text}" 0 20000 shown)
    message("${shown}\n... (${length} characters)")
else()
    message("${text}")
endif()

if(NOT rc STREQUAL EXPECT_RC)
    message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_RC}")
endif()
# The sanitizer variant reports undefined behaviour on stderr.
if(text MATCHES "runtime error:|Sanitizer")
    message(FATAL_ERROR "a sanitizer report")
endif()
expect_matches("${text}" "the output" "${EXPECT}")
