#pragma once

#include "core/genres/GenreDefinition.h"
#include "core/genres/GenreManager.h"

#include <juce_core/juce_core.h>

#include <array>
#include <utility>
#include <vector>

// A checked genre change list from an outside tool, applied all or nothing to a
// copy of the current genres, and what a file's stored genre list becomes after
// the result was saved. Pure; any thread (genreAfterSave runs on many at once).
struct GenreChangeSet
{
    juce::String error; // empty on success; otherwise every other field is empty
    std::vector<GenreDefinition> genres;
    juce::StringArray removedNames;                             // stored spellings
    std::vector<std::pair<juce::String, juce::String>> renames; // (stored old name, new name)
    juce::StringArray createdNames;

    // Colours of new genres, by position.
    static constexpr std::array<juce::uint32, 8> palette { 0xFFE91E63, 0xFF9C27B0, 0xFF42A5F5, 0xFF26A69A,
                                                           0xFF66BB6A, 0xFFFFA726, 0xFFEF5350, 0xFF8D6E63 };
    static juce::uint32 nextColour (size_t position) { return palette[position % palette.size()]; }

    static GenreChangeSet apply (const std::vector<GenreDefinition>& current, const juce::var& changes);

    // Automatic lists are detected again; hand-set lists follow the renames and
    // deletions, and fall back to detection when all their genres were deleted.
    juce::String genreAfterSave (const juce::String& filePath, const juce::String& currentList, bool setByHand,
                                 const GenreManager::MatchSnapshot& newSnapshot) const;

private:
    static int indexOfName (const std::vector<GenreDefinition>& genres, const juce::String& name);
    static juce::String readDefinition (const juce::var& change, GenreDefinition& genre);
};
