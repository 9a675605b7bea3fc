# The window rules (cmake/QuilloWindowThreads.cmake) over a small tree of their own:
# the session and the editor may include the processor's header, a panel may not.
#
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P WindowRulesTest.cmake

set(script "${SOURCE_DIR}/cmake/QuilloWindowThreads.cmake")
set(root "${WORK_DIR}/window-rules")
set(processor_include "#include \"master/processor/MasterProcessor.h\"\n")
file(REMOVE_RECURSE "${root}")
file(WRITE "${root}/ui/session/WindowSession.cpp" "${processor_include}")
file(WRITE "${root}/ui/editor/BrowseEditor.cpp" "${processor_include}")
file(WRITE "${root}/ui/drummap/DrumMapPanel.cpp" "#include \"ui/session/ToolSettingsPort.h\"\n")

execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${root}" -P "${script}" RESULT_VARIABLE result
                OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the session's and the editor's includes were refused:\n${text}")
endif()

file(WRITE "${root}/ui/drummap/DrumMapPanel.h" "${processor_include}")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${root}" -P "${script}" RESULT_VARIABLE result
                OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(result EQUAL 0 OR NOT text MATCHES "ui/drummap/DrumMapPanel.h includes the processor's header")
    message(FATAL_ERROR "a panel's include of the processor passed:\n${text}")
endif()
if(text MATCHES "ui/(editor|session)/")
    message(FATAL_ERROR "the session or the editor was named:\n${text}")
endif()
file(REMOVE_RECURSE "${root}")
message(STATUS "a panel that includes the processor fails the window rules")
