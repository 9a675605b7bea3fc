# Checks that the window starts no thread of its own that the module's unload does
# not wait for: every background job of ui/ runs on the window's workers
# (ui/session/WindowWorkers), never on a detached thread, a self-deleting
# juce::Thread::launch thread or a process-wide pool whose threads outlive it.
#
#   cmake -DSOURCE_DIR=<repository> -P QuilloWindowThreads.cmake

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "QuilloWindowThreads.cmake needs -DSOURCE_DIR=...")
endif()

# Each rule: a regular expression and what it starts.
set(rules
    "\\.detach[ \t]*\\([ \t]*\\)|a detached thread"
    "Thread::launch|a self-deleting thread"
    "static[ \t]+juce::ThreadPool|a process-wide pool"
    "new[ \t]+juce::ThreadPool|a pool that is never destroyed")

include("${CMAKE_CURRENT_LIST_DIR}/QuilloSourceLines.cmake")

set(faults "")
foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 pattern)
    list(GET parts 1 what)
    quillo_source_lines(lines count ROOT "${SOURCE_DIR}" FOLDERS ui PATTERN "${pattern}")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^([^:]*): " "\\1 starts ${what}: " line "${line}")
        list(APPEND faults "${line}")
    endforeach()
endforeach()

if(faults)
    string(REPLACE ";" "\n  " text "${faults}")
    message(FATAL_ERROR "Window jobs outside the window's workers:\n  ${text}")
endif()
message(STATUS "ui: ${count} files start no thread of their own")
