# The deliverables: two Doruvu builds, two Receiver builds and the tool program.
# Each plug-in target compiles only its entry file (where the build's JucePlugin_*
# settings are known) and the framework's wrappers; everything else is linked.

set(QUILLO_COMPANY "Quillo")
set(QUILLO_MANUFACTURER_CODE "Qllo")

if(APPLE)
    set(QUILLO_DORUVU_FORMATS AU VST3 Standalone)
    set(QUILLO_DORUVU_FX_FORMATS AU VST3)
else()
    # No Audio Unit outside macOS.
    set(QUILLO_DORUVU_FORMATS VST3 Standalone)
    set(QUILLO_DORUVU_FX_FORMATS VST3)
endif()

function(quillo_plugin_common target entry)
    target_sources(${target} PRIVATE "${entry}")
    target_compile_options(${target} PRIVATE ${QUILLO_WARNINGS})
endfunction()

juce_add_plugin(QuilloDoruvu
    PRODUCT_NAME "Quillo Doruvu"
    COMPANY_NAME "${QUILLO_COMPANY}"
    BUNDLE_ID "com.quillo.doruvu"
    PLUGIN_MANUFACTURER_CODE ${QUILLO_MANUFACTURER_CODE}
    PLUGIN_CODE Qdrv
    FORMATS ${QUILLO_DORUVU_FORMATS}
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument
    AU_MAIN_TYPE kAudioUnitType_MusicDevice
    AU_EXPORT_PREFIX Quillo_Master
    COPY_PLUGIN_AFTER_BUILD FALSE)

juce_add_plugin(QuilloDoruvuMidiFx
    PRODUCT_NAME "Quillo Doruvu MIDI FX"
    COMPANY_NAME "${QUILLO_COMPANY}"
    BUNDLE_ID "com.quillo.doruvu.midifx"
    PLUGIN_MANUFACTURER_CODE ${QUILLO_MANUFACTURER_CODE}
    PLUGIN_CODE Qdmx
    FORMATS ${QUILLO_DORUVU_FX_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT TRUE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx
    AU_MAIN_TYPE kAudioUnitType_MIDIProcessor
    AU_EXPORT_PREFIX Quillo_Master_MIDI_FX
    COPY_PLUGIN_AFTER_BUILD FALSE)

juce_add_plugin(QuilloReceiver
    PRODUCT_NAME "Quillo Receiver"
    COMPANY_NAME "${QUILLO_COMPANY}"
    BUNDLE_ID "com.quillo.receiver"
    PLUGIN_MANUFACTURER_CODE ${QUILLO_MANUFACTURER_CODE}
    PLUGIN_CODE Qrcv
    FORMATS VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT TRUE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)

juce_add_plugin(QuilloReceiverInstrument
    PRODUCT_NAME "Quillo Receiver Instrument"
    COMPANY_NAME "${QUILLO_COMPANY}"
    BUNDLE_ID "com.quillo.receiver.instrument"
    PLUGIN_MANUFACTURER_CODE ${QUILLO_MANUFACTURER_CODE}
    PLUGIN_CODE Qrci
    FORMATS VST3
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)

foreach(target QuilloDoruvu QuilloDoruvuMidiFx)
    quillo_plugin_common(${target} "${CMAKE_SOURCE_DIR}/plugins/DoruvuPluginEntry.cpp")
    target_link_libraries(${target} PUBLIC quillo_ui quillo_resources)
endforeach()

foreach(target QuilloReceiver QuilloReceiverInstrument)
    quillo_plugin_common(${target} "${CMAKE_SOURCE_DIR}/plugins/ReceiverPluginEntry.cpp")
    target_link_libraries(${target} PUBLIC quillo_receiver quillo_resources)
endforeach()

add_executable(QuilloMCP "${CMAKE_SOURCE_DIR}/mcp/QuilloMCPMain.cpp")
target_compile_options(QuilloMCP PRIVATE ${QUILLO_WARNINGS})
target_link_libraries(QuilloMCP PRIVATE quillo_mcp quillo_resources)

# Every plug-in binary and program gets the neural runtime beside it, where our
# code looks for it.
foreach(plugin QuilloDoruvu QuilloDoruvuMidiFx QuilloReceiver QuilloReceiverInstrument)
    foreach(format VST3 Standalone)
        if(TARGET ${plugin}_${format})
            quillo_copy_neural_runtime(${plugin}_${format})
        endif()
    endforeach()
endforeach()
quillo_copy_neural_runtime(QuilloMCP)

# Where the built bundles are, for the tests that host them.
set(QUILLO_PLUGIN_TARGETS QuilloDoruvu_VST3 QuilloDoruvuMidiFx_VST3 QuilloReceiver_VST3 QuilloReceiverInstrument_VST3)
