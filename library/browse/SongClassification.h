#pragma once

#include <juce_core/juce_core.h>

// The derived file type "song": a file of several parts that lasts long enough. Pure
// functions: any thread. The browse SQL carries the same rule as an expression.
struct SongClassification
{
    // At least three tracks, not under 30 seconds at four beats a bar (or length or tempo
    // unknown), and more than one type, or one type other than drums in a drum folder
    // with more than three tracks.
    static bool isEffectivelySong (const juce::String& classification, int trackCount, bool inDrumFolder, double durationBars,
                                   int tempo);

    // The classification with ";song" appended when the file is a song and does not say so.
    static juce::String getDisplayType (const juce::String& classification, int trackCount, bool inDrumFolder,
                                        double durationBars, int tempo);
};
