#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// What a folder drop onto the window would do, for the overlay that shows it.
struct FolderDropClassifier
{
    struct Verdict
    {
        bool accepted = false;
        juce::String message;
    };

    static bool payloadHasDirectory (const juce::StringArray& paths);
    static Verdict verdictFor (const juce::StringArray& paths, const juce::Array<juce::File>& acceptableFolders);
    // ".mid", ".midi" or ".kar", any case.
    static bool isMidiPath (const juce::String& path);
    static juce::StringArray midiPathsAmong (const juce::StringArray& paths);
};
} // namespace quillo::ui
