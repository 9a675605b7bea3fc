# The framework's module headers and the standard headers most files include, parsed
# once per group of targets instead of once per file (they are most of a file's
# compile time). Framework and standard headers only: a header of ours in here
# would hide a wrong include from the folders' one-way rules. A file still includes
# what it uses; the clang build compiles without these (CMAKE_DISABLE_PRECOMPILE_HEADERS),
# so a forgotten framework or standard include fails there.
set(QUILLO_PRECOMPILED_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_processors/juce_audio_processors.h>
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdlib> <cstring> <functional>
    <limits> <map> <memory> <mutex> <optional> <set> <string> <thread> <utility> <vector>)

# quillo_precompile_headers(<target> [REUSE_FROM <target>] [HEADERS <extra headers...>]):
# the target's files start from the precompiled headers. A target reuses another's only
# when both compile with the same flags and definitions; the compiler refuses a
# precompiled header built with others, and that refusal fails the build rather than
# quietly parsing every header again.
function(quillo_precompile_headers target)
    cmake_parse_arguments(ARG "" "REUSE_FROM" "HEADERS" ${ARGN})
    if(ARG_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
    else()
        target_precompile_headers(${target} PRIVATE ${QUILLO_PRECOMPILED_HEADERS} ${ARG_HEADERS})
    endif()
    # ccache keeps a file compiled with a precompiled header only when told it may trust
    # the header's macros and times.
    get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
    if(launcher MATCHES "ccache$")
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${launcher}")
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Werror=invalid-pch)
    endif()
endfunction()
