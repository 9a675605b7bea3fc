#pragma once

#include <juce_core/juce_core.h>

// The text of a MIDI text meta event: UTF-8 when the bytes are valid UTF-8,
// else one character per byte (ISO 8859-1), which is what older files hold.
// Pure; any thread.
struct MidiTextDecoder
{
    static juce::String decodeBytes (const juce::uint8* data, int length);
};
