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
        juce::String text; // translated caption
    };

    static bool payloadHasDirectory (const juce::StringArray& paths);
    // The dragged folders that clash with no watched root and no folder accepted
    // before them (equal, or one inside the other), in payload order. Exact paths.
    static juce::StringArray acceptableFolderDrops (const juce::StringArray& paths, const juce::Array<juce::File>& watchedRoots);
    static Verdict verdictFor (const juce::StringArray& paths, const juce::StringArray& acceptableFolders);
    // ".mid", ".midi" or ".kar", any case.
    static bool isMidiPath (const juce::String& path);
    static juce::StringArray midiPathsAmong (const juce::StringArray& paths);
};
} // namespace quillo::ui
