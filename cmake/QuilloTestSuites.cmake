# quillo_add_test_suites(<target> [THREADED <suites...>] [THREADED_ONLY] [OWN_PROCESS <suites...>]
#                        [WINDOW_ENVIRONMENT <VAR=value...>]):
# one ctest entry per suite of the test program, which runs the whole suite in one
# process; most tests cost well under their process's start-up, and each test still
# gets a home of its own (support/TestMain.cpp). The suites named in OWN_PROCESS keep
# a process per test: they test what a process holds once. The list is read from the
# program when ctest starts, as gtest_discover_tests does in its PRE_TEST mode.
#
# Suites named in THREADED (a parameterised suite also under its prefix) get the label
# "threads"; with THREADED_ONLY no other suite is added. Window suites (named
# *Window) get WINDOW_ENVIRONMENT.
function(quillo_add_test_suites target)
    cmake_parse_arguments(ARG "THREADED_ONLY" "" "THREADED;OWN_PROCESS;WINDOW_ENVIRONMENT" ${ARGN})
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
    set(tests_file "${base}_tests.cmake")
    set(threaded_only 0)
    if(ARG_THREADED_ONLY)
        set(threaded_only 1)
    endif()
    string(CONCAT content
        "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
        "  if(NOT EXISTS \"${tests_file}\" OR\n"
        "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
        "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
        "    set(QUILLO_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])\n"
        "    set(QUILLO_SUITES_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "    set(QUILLO_SUITES_THREADED [==[${ARG_THREADED}]==])\n"
        "    set(QUILLO_SUITES_THREADED_ONLY ${threaded_only})\n"
        "    set(QUILLO_SUITES_OWN_PROCESS [==[${ARG_OWN_PROCESS}]==])\n"
        "    set(QUILLO_SUITES_WINDOW_ENVIRONMENT [==[${ARG_WINDOW_ENVIRONMENT}]==])\n"
        "    set(QUILLO_SUITES_OUTPUT [==[${tests_file}]==])\n"
        "    include([==[${QUILLO_ROOT_CMAKE_DIR}/QuilloTestSuitesList.cmake]==])\n"
        "  endif()\n"
        "  include(\"${tests_file}\")\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

set(QUILLO_ROOT_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")
