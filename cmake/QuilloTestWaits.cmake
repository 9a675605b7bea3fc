# Checks that no test waits for a fixed time through the message-loop helpers: a
# test waits for the condition it needs (pumpMessagesUntil), TestWindow::pump()
# settles without a time, and expectNothingHappensFor is only for showing that
# something does not happen.
#
#   cmake -DSOURCE_DIR=<repository> -P QuilloTestWaits.cmake

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "QuilloTestWaits.cmake needs -DSOURCE_DIR=...")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/QuilloSourceLines.cmake")
quillo_source_lines(calls count ROOT "${SOURCE_DIR}" FOLDERS tests
                    PATTERN "(pumpMessagesFor|[^A-Za-z0-9_]pump[ \t]*\\([ \t]*[^) \t])")

if(calls)
    string(REPLACE ";" "\n  " text "${calls}")
    message(FATAL_ERROR "Fixed-time waits in tests (wait with pumpMessagesUntil for the state checked next):\n  ${text}")
endif()
message(STATUS "${count} test files wait for conditions, not for a time")
