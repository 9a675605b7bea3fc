/*
 * Judges from stored metadata whether a file counts as a song, trying track count and length
 * before splitting the type list, and adds the verdict to the displayed type.
 */
#include "library/browse/SongClassification.h"

bool SongClassification::isEffectivelySong (const juce::String& classification, int trackCount, bool inDrumFolder,
                                            double durationBars, int tempo)
{
    if (trackCount < 3)
        return false;
    // A bar of four beats lasts 240 / tempo seconds: at 120, 14 bars make 28 seconds and fail, 16
    // make 32 and pass.
    if (durationBars > 0.0 && tempo > 0 && durationBars * 240.0 / tempo < 30.0)
        return false;

    juce::StringArray parts;
    // Repeats are dropped regardless of case, so "Bass;bass" is one type.
    for (const auto& part : juce::StringArray::fromTokens (classification, ";", ""))
        if (part.trim().isNotEmpty() && ! parts.contains (part, true))
            parts.add (part);

    if (parts.size() >= 2)
        return true;
    if (parts.isEmpty())
        return false;
    return ! (trackCount == 3 || (parts[0] == "drums" && inDrumFolder));
}

juce::String SongClassification::getDisplayType (const juce::String& classification, int trackCount, bool inDrumFolder,
                                                 double durationBars, int tempo)
{
    if (classification.isEmpty() || ! isEffectivelySong (classification, trackCount, inDrumFolder, durationBars, tempo))
        return classification;
    for (const auto& part : juce::StringArray::fromTokens (classification, ";", ""))
        if (part.trim().equalsIgnoreCase ("song"))
            return classification;
    return classification + ";song";
}
