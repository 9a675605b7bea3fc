#pragma once

#include "library/records/WatchedFolder.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <set>
#include <vector>

namespace quillo::ui
{
// MIDI files dropped onto a folder: copied (or moved) in under names that do not
// collide; a library file the current settings change arrives as its changed copy,
// and the library file itself never moves. Message thread; touches only the files
// it is given and the target folder.
struct FolderFileImport
{
    struct Outcome
    {
        int imported = 0, changed = 0, moved = 0, skipped = 0;
        // The folders files were moved out of, ascending.
        std::set<juce::String> movedFrom;
        // "Copied 3 MIDI files (1 skipped)", "Moved 1 MIDI file", "No MIDI files imported"; translated.
        juce::String statusText() const;
    };

    // The changed copy of a library file and its name, or an empty file when the
    // settings leave the file as it is.
    using ChangedCopy = std::function<juce::File (juce::int64 id, juce::String& outName)>;

    // The enabled watched folder with the longest path that is the folder or holds it; 0 for none.
    static juce::int64 watchedFolderIdForFolder (const std::vector<LibraryBrowse::WatchedFolder>& folders, const juce::File& folder);
    // ids may be shorter than paths; an id below 1 is no library file.
    static Outcome importInto (const juce::StringArray& paths, const juce::Array<juce::int64>& ids, const juce::File& folder, bool move,
                               const ChangedCopy& changedCopy);
};
} // namespace quillo::ui
