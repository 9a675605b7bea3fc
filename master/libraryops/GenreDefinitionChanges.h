#pragma once

#include "core/genres/GenreDefinition.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

class GenreManager;

namespace quillo::master
{
class GenreRedetectWorker;
class LibraryJobContext;
class LibraryOpen;

// The tag work a genre definition change implies; empty: only the re-detection runs.
struct GenreTagMaintenance
{
    std::vector<std::pair<juce::String, juce::String>> renames;
    juce::StringArray removedNames;
};

// What a successful remote genre or smart-collection change tells the editor; a plain value.
struct RemoteDefinitionChange
{
    std::vector<std::pair<juce::String, juce::String>> renamedGenres;
    juce::StringArray deletedGenres;
    juce::StringArray deletedCollectionIds;
};

// Genre definition edits: each is recorded in the re-detection journal before the
// definitions change and are saved, so an interrupted change still reaches the
// library; then the scanner's snapshot is refreshed and re-detection starts. Message thread.
class GenreDefinitionChanges
{
public:
    struct Owner
    {
        GenreManager* genres = nullptr;
        std::function<void()> saveGenresToConfig;
    };

    GenreDefinitionChanges (LibraryJobContext& context, LibraryOpen& open, GenreRedetectWorker& worker)
        : context (context), open (open), worker (worker)
    {
    }

    void pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow);
    bool saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres, const std::vector<GenreDefinition>& previousGenres,
                               const juce::StringArray& removedNames, std::function<void()> completion);
    // Appends the tag work to the journal and raises its revision; only when the journal
    // was written, calls `apply` (still under the journal lock). Whether it was written.
    bool beginGenreChange (const GenreTagMaintenance& maintenance, const std::function<void()>& apply);

    // The tag work of replacing `previous` by `next` (names compared exactly): a remaining
    // name missing from `next` was renamed only when `next` holds, at its position, a
    // name `previous` did not; otherwise its tags are removed, never merged into another
    // existing genre.
    static GenreTagMaintenance deriveTagWork (const std::vector<GenreDefinition>& next, const std::vector<GenreDefinition>& previous,
                                              const juce::StringArray& removedNames);

    Owner owner;

private:
    void refreshScannerSnapshot();

    LibraryJobContext& context;
    LibraryOpen& open;
    GenreRedetectWorker& worker;
};
} // namespace quillo::master
