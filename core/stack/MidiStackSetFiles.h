#pragma once

#include <juce_core/juce_core.h>

// Where stack sets live: one "<set name>.json" per set in the data folder's
// "sets" folder. Set names come from users and tool calls, so a name is made a
// legal file name before it becomes a path, and the path never leaves the
// folder. Stateless; any thread.
struct MidiStackSetFiles
{
    // "sets" in the data folder; creates nothing.
    static juce::File getSetsFolder();

    // The name trimmed and made a legal file name; "Untitled Set" when nothing is left.
    static juce::String legalSetFileStem (const juce::String& setName);

    // The set file for a name directly inside setsFolder; no file when the
    // name cannot be kept inside it.
    static juce::File fileForSetName (const juce::String& setName, const juce::File& setsFolder);
    static juce::File fileForSetName (const juce::String& setName);
};
