#pragma once

#include "ui/session/ActiveCollection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class BrowseSource;
class CollectionsListBox;
class CollectionsListModel;
class LibraryPort;
class OverlayHost;
class WindowCommands;
struct SidebarState;
struct WindowContext;

// Editing smart collections and genres from the sidebar, the genre wizard and the
// collections list's row menu: the genre and smart-collection editors, the deleting and
// renaming confirmations, the rename card and what each change does to the live source's
// collections.
//
// Threads: message thread. Menu and card callbacks check a weak reference to this
// object and the window's lifetime token first.
class CollectionEditing
{
public:
    // What the sidebar answers the collection edits; all called on the message thread.
    struct Sidebar
    {
        std::function<void()> refreshCollectionBuckets;
        std::function<void()> updateLeftButtons;
        // A saved smart collection shows in its expanded group; a followed save leaves the folder source.
        std::function<void()> expandSmartCollections;
        std::function<void()> dropFolderSource;
        // The row menu's pin entry.
        std::function<void (const ActiveCollection&)> pinCollectionToTop;
    };

    // Changes the live source's collections through its setters; the row menu reads the list's entries. The other
    // areas' verbs go through the context's commands.
    CollectionEditing (WindowContext& context, const SidebarState& state, BrowseSource& source,
                       CollectionsListModel& model, CollectionsListBox& list, Sidebar sidebar);
    ~CollectionEditing();

    // Modal over the whole window, on the named genre when given; nothing while one is open.
    void showGenreEditor (const juce::String& genreName);
    // Opens the smart-collection editor on the id, or on a new collection; nothing while one is open.
    void showSmartCollectionEditor (const juce::String& collectionId);
    // A user smart collection (the primary active one, or the given id) after a confirmation.
    bool canDeleteSelectedSmartCollection() const;
    void showDeleteSmartCollectionConfirmation();
    void showDeleteSmartCollectionConfirmation (const juce::String& collectionId);
    void deleteSmartCollection (const juce::String& collectionId);
    void showGenreWizard();
    void showGenreDeleteConfirmation (const juce::String& genreName);
    void deleteGenreCollection (const juce::String& genreName);
    // The rename card for a genre (empty id) or a smart collection; nothing while one is open.
    void showCollectionRename (const juce::String& collectionId, const juce::String& currentName, bool isGenre);
    void renameGenreCollection (const juce::String& oldName, const juce::String& newName);
    void renameSmartCollection (const juce::String& collectionId, const juce::String& newName);
    // The row's context menu (none for the key, tempo and smart collection headers).
    void showCollectionContextMenu (int row);

private:
    bool confirmationShowing() const;
    void onSmartCollectionSaved (const juce::String& initialId, bool createMode, const juce::String& savedId);

    WindowContext& context;
    LibraryPort& library;
    OverlayHost& overlays;
    WindowCommands& commands;
    const SidebarState& state;
    // The live source, changed through its setters.
    BrowseSource& source;
    const std::vector<ActiveCollection>& activeCollections;
    CollectionsListModel& model;
    CollectionsListBox& list;
    Sidebar sidebar;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CollectionEditing)
    JUCE_DECLARE_NON_COPYABLE (CollectionEditing)
};
} // namespace quillo::ui
