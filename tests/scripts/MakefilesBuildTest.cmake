# The tree configured with CMake's default generator on this platform (Unix Makefiles)
# in a scratch folder, and the test program "built" there with make's touch mode: every
# rule runs in dependency order in a few seconds, nothing is compiled. A file another
# target makes, needed without a target dependency on it, stops make with "No rule to
# make target", as it stops a real build at any -j. Afterwards the programs the tests
# start must be there too: they are built with the test program.
#
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P MakefilesBuildTest.cmake

set(build "${WORK_DIR}/makefiles-build")
file(REMOVE_RECURSE "${build}")

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G "Unix Makefiles"
                        -DCMAKE_BUILD_TYPE=Release -DQUILLO_TESTS=ON -DQUILLO_BENCH=ON
                RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring with Unix Makefiles failed:\n${text}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target quillo_tests --parallel 8 -- -t
                RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make could not order the test program's build:\n${text}")
endif()

set(started
    "QuilloMCP"
    "QuilloDoruvu_artefacts/Release/Standalone/Quillo Doruvu"
    "QuilloDoruvu_artefacts/Release/VST3/Quillo Doruvu.vst3/Contents/x86_64-linux/Quillo Doruvu.so"
    "QuilloDoruvuMidiFx_artefacts/Release/VST3/Quillo Doruvu MIDI FX.vst3/Contents/x86_64-linux/Quillo Doruvu MIDI FX.so"
    "QuilloReceiver_artefacts/Release/VST3/Quillo Receiver.vst3/Contents/x86_64-linux/Quillo Receiver.so"
    "QuilloReceiverInstrument_artefacts/Release/VST3/Quillo Receiver Instrument.vst3/Contents/x86_64-linux/Quillo Receiver Instrument.so"
    "quillo_window_capture"
    "quillo_demo_library"
    "tests/libquillo_test_page_limit.so"
    "tests/quillo_tests")
foreach(file IN LISTS started)
    if(NOT EXISTS "${build}/${file}")
        message(FATAL_ERROR "the test program's build did not make ${file}")
    endif()
endforeach()
file(REMOVE_RECURSE "${build}")
message(STATUS "a Makefiles build orders the test program after the programs it starts")
