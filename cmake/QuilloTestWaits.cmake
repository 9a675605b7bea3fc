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
quillo_forbid_source_lines(ROOT "${SOURCE_DIR}" FOLDERS tests
                           PATTERN "(pumpMessagesFor|[^A-Za-z0-9_]pump[ \t]*\\([ \t]*[^) \t])"
                           FAILURE "Fixed-time waits in tests (wait with pumpMessagesUntil for the state checked next)"
                           SUCCESS "test files wait for conditions, not for a time")
