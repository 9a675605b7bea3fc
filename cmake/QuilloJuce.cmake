# The JUCE modules, compiled once into one static library. Our libraries and the
# plug-in targets link quillo_juce; nothing else links a juce:: module, because
# two compiled copies of a module in one binary break the one-definition rule.
# Every JUCE setting lives here so that all compile units see the same values.

set(QUILLO_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_cryptography
    juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_devices juce_audio_formats
    juce_audio_processors juce_audio_utils)

set(QUILLO_JUCE_DEFINITIONS
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

function(quillo_juce_library)
    set(stub "${CMAKE_BINARY_DIR}/quillo_juce_stub.cpp")
    file(WRITE "${stub}" "// The JUCE modules are added to this library as sources of their own.\n")
    add_library(quillo_juce STATIC "${stub}")

    foreach(module IN LISTS QUILLO_JUCE_MODULES)
        target_link_libraries(quillo_juce PRIVATE juce::${module})
        target_include_directories(quillo_juce SYSTEM PUBLIC
            $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(quillo_juce PUBLIC
            $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
    if(TARGET juce_vst3_headers)
        target_include_directories(quillo_juce SYSTEM PUBLIC
            $<TARGET_PROPERTY:juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()

    target_compile_definitions(quillo_juce PUBLIC ${QUILLO_JUCE_DEFINITIONS})
    target_link_libraries(quillo_juce PUBLIC
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

    # Debian's JUCE uses the system codecs but does not link all of them.
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        pkg_check_modules(QUILLO_JUCE_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg libpng libjpeg)
        target_link_libraries(quillo_juce PUBLIC PkgConfig::QUILLO_JUCE_CODECS ${CMAKE_DL_LIBS})
    endif()
endfunction()
