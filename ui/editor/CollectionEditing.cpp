// Deleting and renaming smart collections and genres from the sidebar, and the genre
// wizard: the confirmations, the rename card and what each change does to the source.
#include "ui/editor/BrowseEditor.h"

#include "app/activity/QuilloActivity.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "core/genres/GenreManager.h"
#include "master/processor/MasterProcessor.h"
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/genres/GenreEditorPanel.h"
#include "ui/sidebar/CollectionMenus.h"
#include "ui/sidebar/CollectionRenameOverlay.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/libraryops/WatchedFolders.h"
#include "ui/sidebar/MembershipBuilds.h"

namespace
{
// Callers dispatch this after the change is made. The name is stored as given, so a rename reports
// the new name and a delete the name that went.
void dispatchCollectionEvent (const char* name, const char* message, const char* kind, const juce::String& collectionName)
{
    ActivityEvent event;
    event.category = ActivityCategory::Collection;
    event.name = name;
    event.message = message;
    event.details.set ("kind", kind);
    event.details.set ("name", collectionName);
    QuilloActivity::dispatch (event);
}

// Drops the first active entry of this kind and param; true when one went.
bool removeActiveEntry (std::vector<quillo::ui::ActiveCollection>& active, int kind, const juce::String& param)
{
    // Kind and param must both match, so a genre and a smart collection with the same text stay
    // apart.
    const auto it = std::find_if (active.begin(), active.end(), [&] (const auto& c) { return c.kind == kind && c.param == param; });
    if (it == active.end())
        return false;
    active.erase (it);
    return true;
}
} // namespace

// Looks at the primary active collection alone, not at others combined with it. The id must not be
// a built-in one and must still be found in the manager.
bool QuilloBrowseEditor::canDeleteSelectedSmartCollection() const
{
    const auto& primary = primaryActiveCollection();
    return primary.kind == 7 && ! quillo::ui::isBuiltInSmartCollectionId (primary.param)
           && processorRef.getFlexibleCollectionManager().getCollection (primary.param) != nullptr;
}

// Entry for the current selection; it settles which collection is meant and leaves the dialog to
// the overload that takes an id.
void QuilloBrowseEditor::showDeleteSmartCollectionConfirmation()
{
    if (confirmOverlay() != nullptr || ! canDeleteSelectedSmartCollection())
        return;
    showDeleteSmartCollectionConfirmation (primaryActiveCollection().param);
}

void QuilloBrowseEditor::showDeleteSmartCollectionConfirmation (const juce::String& collectionId)
{
    // Tested here as well, because the context menu calls this overload directly. A confirmation
    // already open stays as it is.
    if (confirmOverlay() != nullptr)
        return;
    const auto* collection = processorRef.getFlexibleCollectionManager().getCollection (collectionId);
    if (collection == nullptr)
        return;
    // The callback keeps the id and not the collection pointer: the collection may be gone by the
    // time the user confirms, and deleteSmartCollection looks it up afresh.
    showConfirmation (collection->name, "Delete Collection", {}, "Delete", [this, collectionId] { deleteSmartCollection (collectionId); });
}

void QuilloBrowseEditor::deleteSmartCollection (const juce::String& collectionId)
{
    auto& manager = processorRef.getFlexibleCollectionManager();
    const auto* collection = manager.getCollection (collectionId);
    // Built-in collections are refused at this point too, since the overload that takes an id does
    // not test for them before asking.
    if (collection == nullptr || quillo::ui::isBuiltInSmartCollectionId (collection->id))
        return;
    // Id and name are copied before the removal, because the pointer leads to an object the
    // manager is about to drop, and the name is still needed for the event at the end.
    const auto id = collection->id;
    const auto name = collection->name;
    manager.removeCollection (id);
    processorRef.saveFlexibleCollections();
    // With smart collection "a" and genre "Jazz" both active, deleting "a" takes out the entry of
    // kind 7 and leaves Jazz as the source. The saved source and the selected file are touched
    // only when an entry really went.
    if (removeActiveEntry (live.activeCollections, 7, id))
    {
        persistActiveBrowseSource();
        live.selectedFileId = 0;
    }
    refreshCollectionBuckets();
    refreshFiles();
    updateLeftButtons();
    dispatchCollectionEvent ("collection.delete", "Deleted smart collection", "smart", name);
}

void QuilloBrowseEditor::showGenreWizard()
{
    if (genreEditorPanel() != nullptr)
        return;
    // The panel is fetched again afterwards, as showGenreEditor may not have opened one, and the
    // wizard is started only if it is not showing already.
    showGenreEditor ({});
    if (auto* panel = genreEditorPanel(); panel != nullptr && ! panel->wizardShowing)
        panel->showWizard();
}

void QuilloBrowseEditor::showGenreDeleteConfirmation (const juce::String& genreName)
{
    if (confirmOverlay() != nullptr)
        return;
    const auto message = "Delete the genre \"" + genreName + "\"? This will also remove the genre tag from all files.";
    showConfirmation (genreName, "Delete Genre", message, "Delete", [this, genreName] { deleteGenreCollection (genreName); });
}

void QuilloBrowseEditor::deleteGenreCollection (const juce::String& genreName)
{
    // With genres House and Jazz, deleting Jazz leaves House here. An unknown name leaves the
    // whole list.
    std::vector<GenreDefinition> remaining;
    for (const auto& genre : processorRef.getGenreManager().getAllGenres())
        if (genre.name != genreName)
            remaining.push_back (genre);
    // The source loses the genre before the genres are saved, so a refresh set off by the save no
    // longer finds the deleted name among the active collections.
    if (removeActiveEntry (live.activeCollections, 6, genreName))
    {
        persistActiveBrowseSource();
        live.selectedFileId = 0;
    }
    // Both lists equal: the removal travels alone, so no rename is read from them.
    processorRef.saveGenresFromEditor (remaining, remaining, juce::StringArray (genreName), nullptr);
    dispatchCollectionEvent ("collection.delete", "Deleted genre collection", "genre", genreName);
}

void QuilloBrowseEditor::showCollectionRename (const juce::String& collectionId, const juce::String& currentName, bool isGenre)
{
    if (collectionRenameOverlay() != nullptr)
        return;
    // The overlay host takes ownership of the card and hands back a reference, which is why the
    // callback below holds the card through a safe pointer.
    auto& overlay = overlays->showOverlay (quillo::ui::OverlayTag::collectionRename, std::make_unique<CollectionRenameOverlay> (currentName, isGenre));
    overlay.nameField.grabKeyboardFocus();
    overlay.nameField.selectAll();
    // The id and the names are copied into the callback, because the sidebar entry they came from
    // can be rebuilt while the card is open.
    overlay.onSubmit = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), card = juce::Component::SafePointer<CollectionRenameOverlay> (&overlay),
                        closed = closedFlag, collectionId, currentName, isGenre] (const juce::String& text)
    {
        if (closed->load() || safe == nullptr || card == nullptr)
            return;
        // Three outcomes: Refuse shows the error and leaves the card open for another try, Rename
        // applies the new name, and anything else closes the card with nothing changed.
        const auto verdict = CollectionRenameOverlay::check (text, currentName, isGenre,
                                                             [&] (const juce::String& n) { return safe->processorRef.getGenreManager().isGenre (n); });
        if (verdict.kind == CollectionRenameOverlay::Verdict::Refuse)
        {
            card->showError (verdict.error);
            return;
        }
        if (verdict.kind == CollectionRenameOverlay::Verdict::Rename)
        {
            if (isGenre)
                safe->renameGenreCollection (currentName, verdict.name);
            else
                safe->renameSmartCollection (collectionId, verdict.name);
        }
        // The card ends with 1 after a rename and 0 otherwise. This comes last, because the
        // running callback is itself stored in the card.
        card->exitModalState (verdict.kind == CollectionRenameOverlay::Verdict::Rename ? 1 : 0);
    };
}

// A rename is conveyed by the difference between two lists: for Jazz to Nu Jazz, previous holds
// House and Jazz, renamed holds House and Nu Jazz, in the same order.
void QuilloBrowseEditor::renameGenreCollection (const juce::String& oldName, const juce::String& newName)
{
    const auto previous = processorRef.getGenreManager().getAllGenres();
    auto renamed = previous;
    const auto it = std::find_if (renamed.begin(), renamed.end(), [&] (const GenreDefinition& g) { return g.name == oldName; });
    if (it != renamed.end())
        it->name = newName;
    // A genre is known to the active source by its name, so the entries must follow the rename or
    // they would point at a genre that no longer exists.
    for (auto& c : live.activeCollections)
        if (c.kind == 6 && c.param == oldName)
            c.param = newName;
    processorRef.saveGenresFromEditor (renamed, previous, {}, nullptr);
    dispatchCollectionEvent ("collection.rename", "Renamed genre collection", "genre", newName);
}

// Active entries need no update here: they refer to a smart collection by its id, and the name
// alone changes.
void QuilloBrowseEditor::renameSmartCollection (const juce::String& collectionId, const juce::String& newName)
{
    auto* collection = processorRef.getFlexibleCollectionManager().getCollection (collectionId);
    if (collection == nullptr)
        return;
    collection->name = newName;
    processorRef.saveFlexibleCollections();
    refreshCollectionBuckets();
    dispatchCollectionEvent ("collection.rename", "Renamed smart collection", "smart", newName);
}

void QuilloBrowseEditor::showCollectionContextMenu (int row)
{
    namespace Menus = quillo::ui::CollectionMenus;
    const auto& entries = collectionsModel->entries;
    // A click below the last entry gives a row outside the list; with 3 entries, row 3 is already
    // refused.
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;
    // A copy, so a rebuild of the model's entries cannot pull it away during the calls below.
    const auto entry = entries[(size_t) row];
    // Every action goes through a safe pointer: the window may close while the menu is up.
    const juce::Component::SafePointer<QuilloBrowseEditor> safe (this);
    // Wraps an action that takes the editor first into a callable without it: pinCollectionToTop
    // (c) becomes action (*safe, c), or nothing at all once the window is gone.
    const auto with = [safe] (auto action) { return [safe, action] (auto&&... args) { if (safe != nullptr) action (*safe, args...); }; };
    Menus::Actions actions;
    actions.openInNewTab = with ([] (QuilloBrowseEditor& e, const ActiveCollection& c) { e.openInNewTab (c); });
    actions.pinCollectionToTop = with ([] (QuilloBrowseEditor& e, const ActiveCollection& c) { e.pinCollectionToTop (c); });
    actions.confirmClearRecent = with ([] (QuilloBrowseEditor& e)
    {
        // The answer comes after the menu action has returned, so this callback carries its own
        // safe pointer and closed flag. Cancel arrives as ok == false and changes nothing.
        quillo::ui::QuilloMessageDialog::showOkCancel (
            &e, juce::translate ("Clear Recent Files"),
            juce::translate ("This will clear all recently played MIDI files from the 'Recent' collection.\n\nAre you sure you want to continue?"),
            juce::translate ("Clear"), juce::translate ("Cancel"),
            [safe = juce::Component::SafePointer<QuilloBrowseEditor> (&e), gone = e.closedFlag] (bool ok)
            {
                if (ok && ! gone->load() && safe != nullptr)
                    safe->processorRef.getLibraryOperations().watchedFolders().clearRecentCollection();
            });
    });
    actions.showSmartCollectionEditor = with ([] (QuilloBrowseEditor& e, const juce::String& id) { e.showSmartCollectionEditor (id); });
    actions.showSmartCollectionDelete = with ([] (QuilloBrowseEditor& e, const juce::String& id) { e.showDeleteSmartCollectionConfirmation (id); });
    actions.showGenreEditor = with ([] (QuilloBrowseEditor& e, const juce::String& name) { e.showGenreEditor (name); });
    actions.showGenreWizard = with ([] (QuilloBrowseEditor& e) { e.showGenreWizard(); });
    actions.showGenreDelete = with ([] (QuilloBrowseEditor& e, const juce::String& name) { e.showGenreDeleteConfirmation (name); });
    actions.showCollectionRename = with ([] (QuilloBrowseEditor& e, const juce::String& id, const juce::String& name, bool genre)
                                         { e.showCollectionRename (id, name, genre); });
    Menus::show (Menus::menuFor (entry), entry, *collectionsList, closedFlag, std::move (actions));
}
