#pragma once

#include "core/genres/GenreDefinition.h"
#include "library/records/WatchedFolder.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quillo::ui
{
// The genre editor's rules on names and folders, apart from its controls. Pure
// functions of their arguments (the pin check also looks at the disk); any thread.
struct GenreEditorRules
{
    // "New Genre", else "New Genre 2" to "New Genre 99", else "New Genre <nowMs>"
    // (names compared exactly).
    static juce::String proposeNewGenreName (const std::vector<GenreDefinition>& genres, std::int64_t nowMs);

    // The message of the first genre, in list order, whose name is blank, holds ";" or
    // repeats an earlier name exactly, translated; empty when every name passes.
    static juce::String firstNameProblem (const std::vector<GenreDefinition>& genres);

    // The names of `working` that no genre of `saved` has, in list order.
    static juce::StringArray createdNames (const std::vector<GenreDefinition>& working, const std::vector<GenreDefinition>& saved);

    // Whether the preview's folders still stand for the working genre: the saved genre
    // of its name matches it in keywords, pins and the enabled flag (not the colour).
    static bool matchesSavedScan (const GenreDefinition& working, const std::vector<GenreDefinition>& saved);

    // A folder typed or chosen for pinning, checked against the disk, the enabled
    // library folders and the genre's pins. Title and message are translated.
    struct PinCheck
    {
        enum class Outcome
        {
            nothing,          // blank, or already pinned: nothing changes, nothing is shown
            missing,          // no such directory
            noLibraryFolders, // no enabled library folder
            notInLibrary,     // outside every enabled library folder
            accepted
        };
        Outcome outcome = Outcome::nothing;
        juce::String path;
        juce::String title;
        juce::String message;
    };
    static PinCheck checkPinnedFolder (const juce::String& folderText, const std::vector<LibraryBrowse::WatchedFolder>& libraryFolders,
                                       const juce::StringArray& pinnedFolders);
};
} // namespace quillo::ui
