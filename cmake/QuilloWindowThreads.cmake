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

set(root "${SOURCE_DIR}/ui")
file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
list(SORT files)

set(faults "")
foreach(file IN LISTS files)
    file(READ "${root}/${file}" text)
    string(REPLACE ";" "," text "${text}") # a semicolon would split the lines found into list items
    foreach(rule IN LISTS rules)
        string(REPLACE "|" ";" parts "${rule}")
        list(GET parts 0 pattern)
        list(GET parts 1 what)
        string(REGEX MATCHALL "[^\n]*${pattern}[^\n]*" lines "${text}")
        foreach(line IN LISTS lines)
            string(STRIP "${line}" line)
            list(APPEND faults "ui/${file} starts ${what}: ${line}")
        endforeach()
    endforeach()
endforeach()

if(faults)
    string(REPLACE ";" "\n  " text "${faults}")
    message(FATAL_ERROR "Window jobs outside the window's workers:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "ui: ${count} files start no thread of their own")
