#pragma once

#include "app/settings/FolderSelection.h"
#include "library/records/WatchedFolder.h"
#include "ui/session/ActiveCollection.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class FlexibleCollectionManager;

// Names and keys of a browse source: its collections and its folder selection.
// Pure functions of their inputs; the watched folders come from the caller, read
// at most once per call. Message thread (the watched-folder read is).
namespace quillo::ui::SourceTitles
{
using WatchedFolders = std::vector<LibraryBrowse::WatchedFolder>;
using WatchedFolderRead = std::function<WatchedFolders()>;

// "static:favorites", "key:C", "genre:<lower-case name>", ...; "static:all" for All.
juce::String collectionCacheKey (const ActiveCollection& collection);
bool sameCollection (const ActiveCollection& a, const ActiveCollection& b);
// Translated; a smart collection that no longer exists has an empty name.
juce::String displayNameForActiveCollection (const ActiveCollection& collection, const FlexibleCollectionManager* smartCollections);

// Root paths in selection order (ids without a watched folder skipped), then the subfolder paths.
juce::StringArray selectedFolderPaths (const FolderSelection& selection, const WatchedFolders& folders);
// One file per watched folder with a path, in list order.
juce::Array<juce::File> currentWatchedRoots (const WatchedFolders& folders);

// The names in order, each pair as one translated "{first} AND {second}".
juce::String joinedWithAnd (const juce::StringArray& names);

juce::String folderSelectionTitle (const FolderSelection& selection, bool preferCount, const WatchedFolderRead& readFolders);
// Folders first, then the collections; "All Files" only for a source without any folder.
juce::String sourceTitleFor (const std::vector<ActiveCollection>& collections, const FolderSelection& selection, bool preferCount,
                             const WatchedFolderRead& readFolders, const FlexibleCollectionManager* smartCollections);
} // namespace quillo::ui::SourceTitles
