# Run by ctest before the tests (see QuilloTestSuites.cmake): lists the test program's
# suites and writes their ctest entries to QUILLO_SUITES_OUTPUT.
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW) # if(IN_LIST)

execute_process(COMMAND "${QUILLO_SUITES_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${QUILLO_SUITES_WORKING_DIRECTORY}"
    TIMEOUT 120
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${QUILLO_SUITES_PROGRAM} --gtest_list_tests failed (${status}):\n${listing}\n${listing_errors}")
endif()

# Suites in the order listed, each with its tests.
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        string(MAKE_C_IDENTIFIER "${suite}" key)
        set(tests_of_${key} "")
    elseif(line MATCHES "^  ([A-Za-z0-9_/]+)" AND suite)
        string(MAKE_C_IDENTIFIER "${suite}" key)
        list(APPEND tests_of_${key} "${CMAKE_MATCH_1}")
    endif()
endforeach()

# At most this many tests share a process (a window test costs about four others):
# enough to spare most start-ups, few enough that a long suite does not outlast the
# rest of the run.
set(tests_per_process 12)
set(window_tests_per_process 3)

set(script "")
macro(quillo_entry name filter test_count)
    string(APPEND script "add_test([==[${name}]==] [==[${QUILLO_SUITES_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n")
    # A hung test is caught by its whole suite's allowance: five minutes, and a minute
    # more for every further test.
    math(EXPR timeout "300 + 60 * (${test_count} - 1)")
    # The longest entries start first.
    math(EXPR cost "${test_count} * ${cost_per_test}")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${QUILLO_SUITES_WORKING_DIRECTORY}]==]"
        " TIMEOUT ${timeout} COST ${cost}${labels}${environment}${skip})\n")
endmacro()

foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    # A parameterised suite's instances are named <prefix>/<suite>.
    string(REGEX REPLACE "^.*/" "" base "${suite}")
    set(labels "")
    if(base IN_LIST QUILLO_SUITES_THREADED)
        set(labels " LABELS threads")
    elseif(QUILLO_SUITES_THREADED_ONLY)
        continue()
    endif()
    set(environment "")
    set(cost_per_test 1)
    set(per_process ${tests_per_process})
    if(base MATCHES "Window$")
        set(cost_per_test 4)
        set(per_process ${window_tests_per_process})
        if(QUILLO_SUITES_WINDOW_ENVIRONMENT)
            set(environment " ENVIRONMENT [==[${QUILLO_SUITES_WINDOW_ENVIRONMENT}]==]")
        endif()
    endif()
    if(base IN_LIST QUILLO_SUITES_OWN_PROCESS)
        # As gtest_discover_tests does: a test that skips shows as skipped.
        set(skip " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
        foreach(test IN LISTS tests_of_${key})
            quillo_entry("${suite}.${test}" "${suite}.${test}" 1)
        endforeach()
    else()
        # No skip expression here: one skipped test must not hide the others' failures.
        set(skip "")
        list(LENGTH tests_of_${key} count)
        if(count LESS_EQUAL per_process)
            quillo_entry("${suite}" "${suite}.*" ${count})
        else()
            # A long suite in parts, so its minutes run side by side.
            math(EXPR last "${count} - 1")
            foreach(first RANGE 0 ${last} ${per_process})
                list(SUBLIST tests_of_${key} ${first} ${per_process} in_part)
                list(TRANSFORM in_part PREPEND "${suite}.")
                list(LENGTH in_part in_part_count)
                list(JOIN in_part ":" joined)
                math(EXPR part "${first} / ${per_process} + 1")
                quillo_entry("${suite}.part${part}" "${joined}" ${in_part_count})
            endforeach()
        endif()
    endif()
endforeach()

file(WRITE "${QUILLO_SUITES_OUTPUT}" "${script}")
cmake_policy(POP)
