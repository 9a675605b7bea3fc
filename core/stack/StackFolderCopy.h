#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Copies of generated MIDI files in the data folder's "stack" folder, so a grid
// cell keeps its file when the working copy it came from is cleaned away.
// Stateless; any thread (the Doruvu calls it on the message thread).
struct StackFolderCopy
{
    static constexpr juce::int64 maxSourceBytes = 5 * 1024 * 1024;

    // The copy of source in folder (made, or an earlier copy with the same bytes),
    // the source itself when it already lies in folder, or nothing for a source
    // that is not a usable MIDI file of at most 5 MiB or when the copy failed.
    // A taken name with other bytes moves the copy on to name_2, name_3, ...
    static std::optional<juce::File> persist (const juce::File& source, const juce::File& folder);
};
