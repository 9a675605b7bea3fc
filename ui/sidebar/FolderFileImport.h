#pragma once

#include "library/db/QuilloDatabase.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quillo::ui
{
// MIDI files dropped onto a folder: copied (or moved) in under names that do not
// collide. Message thread; touches only the files it is given.
struct FolderFileImport
{
    struct Outcome
    {
        int done = 0, skipped = 0;
        bool move = false;
        // "Copied 3 MIDI files (1 skipped)", or "No MIDI files imported"; translated.
        juce::String statusText() const;
    };

    // The enabled watched folder with the longest path that is the folder or holds it; 0 for none.
    static juce::int64 watchedFolderIdForFolder (const std::vector<QuilloDatabase::WatchedFolder>& folders, const juce::File& folder);
    static Outcome importInto (const juce::StringArray& paths, const juce::File& folder, bool move);
};
} // namespace quillo::ui
