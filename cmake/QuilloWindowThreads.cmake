# Checks that the window starts no thread of its own that the module's unload does
# not wait for: every background job of ui/ runs on the window's workers
# (ui/session/WindowWorkers), never on a detached thread, a self-deleting
# juce::Thread::launch thread or a process-wide pool whose threads outlive it; and
# that outside ui/session no file starts a thread or a pool of its own at all.
# Also that the window reaches the processor only through the ports of its session
# (ui/session): no other ui folder includes the processor's header, except the
# folders in processor_allowance, a list that only shrinks.
#
#   cmake -DSOURCE_DIR=<repository> -P QuilloWindowThreads.cmake

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "QuilloWindowThreads.cmake needs -DSOURCE_DIR=...")
endif()

# Each rule: a regular expression and the fault a matching line is.
set(rules
    "\\.detach[ \t]*\\([ \t]*\\)|starts a detached thread"
    "Thread::launch|starts a self-deleting thread"
    "static[ \t]+juce::ThreadPool|starts a process-wide pool"
    "new[ \t]+juce::ThreadPool|starts a pool that is never destroyed")
# Only the window's workers may hold threads; every other ui file queues on them.
set(outside_session_rules
    "std::thread|starts a thread of its own"
    "ThreadPool|starts a pool of its own")
# Only the window's session holds the processor; the other ui files take its ports.
set(outside_session_processor_rules
    "#include[ \t]+\"master/processor/MasterProcessor\\.h\"|includes the processor's header")
# The editor until it takes the ports.
set(processor_allowance ui/editor)

include("${CMAKE_CURRENT_LIST_DIR}/QuilloSourceLines.cmake")

file(GLOB ui_folders RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES true "${SOURCE_DIR}/ui/*")
list(FILTER ui_folders EXCLUDE REGEX "^ui/session$")
set(panel_folders ${ui_folders})
list(REMOVE_ITEM panel_folders ${processor_allowance})

set(faults "")
function(check_rules rule_list)
    foreach(rule IN LISTS ${rule_list})
        string(REPLACE "|" ";" parts "${rule}")
        list(GET parts 0 pattern)
        list(GET parts 1 fault)
        quillo_source_lines(lines files_read ROOT "${SOURCE_DIR}" FOLDERS ${ARGN} PATTERN "${pattern}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^([^:]*): " "\\1 ${fault}: " line "${line}")
            list(APPEND faults "${line}")
        endforeach()
    endforeach()
    set(faults "${faults}" PARENT_SCOPE)
    set(count "${files_read}" PARENT_SCOPE)
endfunction()
check_rules(outside_session_rules ${ui_folders})
check_rules(outside_session_processor_rules ${panel_folders})
check_rules(rules ui)

if(faults)
    string(REPLACE ";" "\n  " text "${faults}")
    message(FATAL_ERROR "Window code outside the window's workers and session:\n  ${text}")
endif()
message(STATUS "ui: ${count} files start no thread of their own, and only the session and the editor include the processor")
