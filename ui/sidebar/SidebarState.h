#pragma once

#include "app/settings/FolderSelection.h"
#include "ui/session/ActiveCollection.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace quillo::ui
{
// Raises a flag for a scope and puts back its former value (nested raises stay raised).
struct ScopedRaise
{
    explicit ScopedRaise (bool& f) : flag (f), was (f) { flag = true; }
    ~ScopedRaise() { flag = was; }
    ScopedRaise (const ScopedRaise&) = delete;
    ScopedRaise& operator= (const ScopedRaise&) = delete;
    bool& flag;
    const bool was;
};

// The window's sidebar state that the collections list and the folder tree read:
// the live browse source lives in the window, the rest here. Message thread.
struct SidebarState
{
    SidebarState (const std::vector<ActiveCollection>& collections, const FolderSelection& folders)
        : activeCollections (collections), activeFolderSelection (folders) {}

    const std::vector<ActiveCollection>& activeCollections;
    const FolderSelection& activeFolderSelection;

    std::map<juce::String, int> collectionCountCache;
    bool collectionCountsOn = false;
    bool keyExpanded = false, tempoExpanded = false, genreExpanded = false, flexibleExpanded = false;
    bool keyShowMajor = false, keyShowMinor = false;
    int hoveredCollectionRow = -1;
    // Raised while the window selects rows itself, so the lists do not report it.
    bool suppressSelectionCallbacks = false;
    // Raised while a legacy library import runs: no counting meanwhile.
    bool legacyImportRunning = false;
    juce::String activePinKey;

    // The first active collection, or the "All Files" constant.
    const ActiveCollection& primaryActiveCollection() const;
};
} // namespace quillo::ui
