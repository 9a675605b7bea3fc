#pragma once

#include <juce_core/juce_core.h>

// One user genre: its name (identity), colour, keywords looked for in file and
// folder names, and folders whose files all get it. A plain value; any thread.
struct GenreDefinition
{
    static constexpr juce::uint32 defaultColour = 0xff78909c;

    juce::String name;
    juce::uint32 colour = defaultColour;
    juce::StringArray keywords;
    juce::StringArray pinnedFolders;
    bool enabled = true;

    // The stored object: "name", "color", "enabled", "keywords", and
    // "pinnedFolders" only when there are any.
    juce::var toVar() const;
    // Tolerant: a missing key keeps its default; a non-object gives the default definition.
    static GenreDefinition fromVar (const juce::var& value);

    // A folder path without trailing "/" and "\" characters, as pins are compared.
    static juce::String withoutTrailingSeparators (juce::String folder);
};
