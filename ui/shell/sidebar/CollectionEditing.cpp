// Editing smart collections and genres from the sidebar, and the genre wizard: the
// editors, the confirmations, the rename card and what each change does to the source.
#include "ui/shell/sidebar/CollectionEditing.h"

#include "ui/session/BrowseSource.h"

#include "app/activity/QuilloActivity.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "core/genres/GenreDefinition.h"
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/genres/GenreEditorPanel.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/sidebar/CollectionMenus.h"
#include "ui/sidebar/CollectionRenameOverlay.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/MembershipBuilds.h"
#include "ui/sidebar/SidebarState.h"
#include "ui/smartcollections/SmartCollectionEditorModal.h"
#include "ui/smartcollections/SmartCollectionSources.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
namespace
{
// The one place that builds delete and rename events, so their details keep the same two keys;
// kind is "smart" or "genre".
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
bool removeActiveEntry (std::vector<ActiveCollection>& active, ActiveCollection::Kind kind, const juce::String& param)
{
    // Kind and param must both match: a genre whose name equals a smart collection's id is left
    // alone.
    const auto it = std::find_if (active.begin(), active.end(), [&] (const auto& c) { return c.kind == kind && c.param == param; });
    if (it == active.end())
        return false;
    active.erase (it);
    return true;
}
} // namespace

// library, overlays and commands are read from the context member, so it has to be declared ahead
// of them: members are initialised in declaration order, not in the order of this list.
CollectionEditing::CollectionEditing (WindowContext& contextToUse, const SidebarState& stateToUse, BrowseSource& sourceToUse,
                                      CollectionsListModel& modelToUse, CollectionsListBox& listToUse, Sidebar sidebarToUse)
    : context (contextToUse),
      library (context.library),
      overlays (context.overlays),
      commands (context.commands),
      state (stateToUse),
      source (sourceToUse),
      activeCollections (sourceToUse.get().activeCollections),
      model (modelToUse),
      list (listToUse),
      sidebar (std::move (sidebarToUse))
{
}

CollectionEditing::~CollectionEditing() = default;

bool CollectionEditing::confirmationShowing() const
{
    // Smart collection and genre deletions both ask through the confirmation overlay, so one open
    // question holds back the other.
    return overlays.getOverlayIfOpen<SmartCollectionDeleteOverlay> (OverlayTag::confirmation) != nullptr;
}

bool CollectionEditing::canDeleteSelectedSmartCollection() const
{
    // Looks at the primary active entry alone. It must be a Flexible one, not built in, and still
    // in the library, since the source can name a collection that has gone.
    const auto& primary = state.primaryActiveCollection();
    return primary.kind == ActiveCollection::Kind::Flexible && ! isBuiltInSmartCollectionId (primary.param)
           && library.smartCollectionExists (primary.param);
}

void CollectionEditing::showDeleteSmartCollectionConfirmation()
{
    // The form without an id, for the selected collection; the other overload takes any id, as the
    // context menu does.
    if (confirmationShowing() || ! canDeleteSelectedSmartCollection())
        return;
    showDeleteSmartCollectionConfirmation (state.primaryActiveCollection().param);
}

void CollectionEditing::showDeleteSmartCollectionConfirmation (const juce::String& collectionId)
{
    if (confirmationShowing())
        return;
    // Looked up for its name, which heads the question; an unknown id asks nothing.
    const auto collection = library.findSmartCollection (collectionId);
    if (! collection.has_value())
        return;
    // The action keeps its own copy of the id, so a selection that changes while the question is
    // up does not change what is deleted.
    commands.perform (command::AskConfirmation { collection->name, TRANS ("Delete Collection"), {}, TRANS ("Delete"), [this, collectionId] { deleteSmartCollection (collectionId); } });
}

void CollectionEditing::deleteSmartCollection (const juce::String& collectionId)
{
    // Looked up again because the collection may have gone while the question was up. Built-in
    // collections are turned away here, whichever way the call came.
    const auto collection = library.findSmartCollection (collectionId);
    if (! collection.has_value() || isBuiltInSmartCollectionId (collection->id))
        return;
    // Taken before the removal, because the source and the activity event still need them
    // afterwards.
    const auto id = collection->id;
    const auto name = collection->name;
    library.removeSmartCollection (id);
    library.saveFlexibleCollections();
    // Works on a copy and touches the source only if the deleted collection was active. With A and
    // B active, deleting B leaves A and the folder selection in place; deleting an inactive one
    // leaves the source as it was.
    if (auto collections = activeCollections; removeActiveEntry (collections, ActiveCollection::Kind::Flexible, id))
    {
        // The browse area stores the source that is left.
        source.amendSource (std::move (collections), source.get().folderSelection);
        // File id 0 clears the selection, since the selected file may have belonged to the deleted
        // collection. The galaxy flag is passed back unchanged.
        source.setSelectedFile (0, source.get().selectionFromGalaxy);
    }
    sidebar.refreshCollectionBuckets();
    // Raised after the library and the source have both changed, so listeners read the final
    // state.
    context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::content });
    sidebar.updateLeftButtons();
    dispatchCollectionEvent ("collection.delete", "Deleted smart collection", "smart", name);
}

void CollectionEditing::showGenreWizard()
{
    // A lambda rather than a stored pointer: it is asked once before the editor opens and again
    // after.
    const auto panel = [this] { return overlays.getOverlayIfOpen<GenreEditorPanel> (OverlayTag::genreEditor); };
    if (panel() != nullptr)
        return;
    // An empty name opens the editor without choosing a genre.
    showGenreEditor ({});
    // The editor may already have opened its wizard by itself, so it is asked first and the wizard
    // is not started twice.
    if (auto* open = panel(); open != nullptr && ! open->model().isWizardShowing())
        open->showWizard();
}

void CollectionEditing::showGenreDeleteConfirmation (const juce::String& genreName)
{
    if (confirmationShowing())
        return;
    // The name goes in after translation, so one translated text serves every genre.
    const auto message = TRANS ("Delete the genre \"{name}\"? This will also remove the genre tag from all files.").replace ("{name}", genreName);
    commands.perform (command::AskConfirmation { genreName, TRANS ("Delete Genre"), message, TRANS ("Delete"), [this, genreName] { deleteGenreCollection (genreName); } });
}

void CollectionEditing::deleteGenreCollection (const juce::String& genreName)
{
    // The genres to keep, by exact name. An unknown name leaves the list whole.
    std::vector<GenreDefinition> remaining;
    for (const auto& genre : library.getAllGenres())
        if (genre.name != genreName)
            remaining.push_back (genre);
    // The source drops the genre before the library saves, so it no longer names the genre when
    // the save takes place.
    if (auto collections = activeCollections; removeActiveEntry (collections, ActiveCollection::Kind::Genre, genreName))
    {
        source.amendSource (std::move (collections), source.get().folderSelection);
        source.setSelectedFile (0, source.get().selectionFromGalaxy);
    }
    // Both lists equal: the removal travels alone, so no rename is read from them.
    library.saveGenresFromEditor (remaining, remaining, juce::StringArray (genreName), nullptr);
    dispatchCollectionEvent ("collection.delete", "Deleted genre collection", "genre", genreName);
}

void CollectionEditing::showCollectionRename (const juce::String& collectionId, const juce::String& currentName, bool isGenre)
{
    // One card at a time: a second request leaves the open card and its typed text untouched.
    if (overlays.isOpen (OverlayTag::collectionRename))
        return;
    auto& overlay = overlays.showOverlay (OverlayTag::collectionRename, std::make_unique<CollectionRenameOverlay> (currentName, isGenre));
    // The old name is focused and fully selected, so typing replaces it at once.
    overlay.nameField.grabKeyboardFocus();
    overlay.nameField.selectAll();
    // The card can outlive what it works on, so three guards travel with the callback: the
    // window's closed flag, a weak reference to this object and a safe pointer to the card. The
    // names and the id are copied for the same reason.
    overlay.onSubmit = [safe = juce::WeakReference<CollectionEditing> (this), card = juce::Component::SafePointer<CollectionRenameOverlay> (&overlay),
                        lifetime = context.lifetime, collectionId, currentName, isGenre] (const juce::String& text)
    {
        if (lifetime->load() || safe == nullptr || card == nullptr)
            return;
        // The check gets the genre lookup as a callback, so the card needs no access to the
        // library.
        const auto verdict = CollectionRenameOverlay::check (text, currentName, isGenre,
                                                             [&] (const juce::String& n) { return safe->library.isGenre (n); });
        if (verdict.kind == CollectionRenameOverlay::Verdict::Refuse)
        {
            // A refused name keeps the card open with its error, so the text can be corrected.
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
        // Runs after the rename, as it dismisses the card. The result is 1 when a rename was asked
        // for and 0 when the verdict called for none.
        card->exitModalState (verdict.kind == CollectionRenameOverlay::Verdict::Rename ? 1 : 0);
    };
}

void CollectionEditing::renameGenreCollection (const juce::String& oldName, const juce::String& newName)
{
    // The library gets the lists from before and after and can tell a rename from their
    // difference. Renaming House to Deep House sends House, Techno as previous and Deep House,
    // Techno as the new list.
    const auto previous = library.getAllGenres();
    auto renamed = previous;
    const auto it = std::find_if (renamed.begin(), renamed.end(), [&] (const GenreDefinition& g) { return g.name == oldName; });
    if (it != renamed.end())
        it->name = newName;
    // Genres are active by name, so the source's entries have to be renamed too or they would
    // point at a genre that no longer exists. Each match is changed, and the source is amended
    // once, only if there was one.
    auto collections = activeCollections;
    bool active = false;
    for (auto& c : collections)
        if (c.kind == ActiveCollection::Kind::Genre && c.param == oldName)
        {
            c.param = newName;
            active = true;
        }
    if (active)
        source.amendSource (std::move (collections), source.get().folderSelection);
    // The removal list is empty: this save carries a rename and no deletion.
    library.saveGenresFromEditor (renamed, previous, {}, nullptr);
    dispatchCollectionEvent ("collection.rename", "Renamed genre collection", "genre", newName);
}

void CollectionEditing::renameSmartCollection (const juce::String& collectionId, const juce::String& newName)
{
    // A rename the library declines ends here, with nothing saved or logged. The source needs no
    // change, as it holds smart collections by id.
    if (! library.renameSmartCollection (collectionId, newName))
        return;
    library.saveFlexibleCollections();
    sidebar.refreshCollectionBuckets();
    dispatchCollectionEvent ("collection.rename", "Renamed smart collection", "smart", newName);
}

void CollectionEditing::showCollectionContextMenu (int row)
{
    namespace Menus = CollectionMenus;
    const auto& entries = model.entries;
    // A click below the last row or a row of -1 opens no menu.
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;
    // A copy, because the list may be rebuilt while the menu is up.
    const auto entry = entries[(size_t) row];
    // Every action goes through a weak reference: the window may close while the menu is up.
    const juce::WeakReference<CollectionEditing> safe (this);
    // Wraps an action so that it runs on the live object or not at all. The action takes the
    // object as its first argument and the menu's own arguments after it: showEditor called with
    // an id becomes action (object, id).
    const auto with = [safe] (auto action) { return [safe, action] (auto&&... args) { if (safe != nullptr) action (*safe, args...); }; };
    Menus::Actions actions;
    actions.openInNewTab = with ([] (CollectionEditing& e, const ActiveCollection& c) { e.commands.perform (command::OpenInNewTab { c }); });
    actions.pinCollectionToTop = with ([] (CollectionEditing& e, const ActiveCollection& c) { e.sidebar.pinCollectionToTop (c); });
    actions.confirmClearRecent = with ([] (CollectionEditing& e)
    {
        // The dialog stays up after the menu action has returned, so its answer needs guards of
        // its own.
        QuilloMessageDialog::showOkCancel (
            &e.context.editor, juce::translate ("Clear Recent Files"),
            juce::translate ("This will clear all recently played MIDI files from the 'Recent' collection.\n\nAre you sure you want to continue?"),
            juce::translate ("Clear"), juce::translate ("Cancel"),
            [safe = juce::WeakReference<CollectionEditing> (&e), lifetime = e.context.lifetime] (bool ok)
            {
                // Clears only on a confirmed answer, with the window still open and this object
                // still alive.
                if (ok && ! lifetime->load() && safe != nullptr)
                    safe->library.clearRecentCollection();
            });
    });
    actions.smart.showEditor = with ([] (CollectionEditing& e, const juce::String& id) { e.showSmartCollectionEditor (id); });
    actions.smart.showDelete = with ([] (CollectionEditing& e, const juce::String& id) { e.showDeleteSmartCollectionConfirmation (id); });
    actions.genre.showEditor = with ([] (CollectionEditing& e, const juce::String& name) { e.showGenreEditor (name); });
    actions.showGenreWizard = with ([] (CollectionEditing& e) { e.showGenreWizard(); });
    actions.genre.showDelete = with ([] (CollectionEditing& e, const juce::String& name) { e.showGenreDeleteConfirmation (name); });
    actions.showCollectionRename = with ([] (CollectionEditing& e, const juce::String& id, const juce::String& name, bool genre)
                                         { e.showCollectionRename (id, name, genre); });
    // The entry decides which menu is shown; the full set of actions is handed over whatever the
    // kind.
    Menus::show (Menus::menuFor (entry), entry, list, context.lifetime, std::move (actions));
}
void CollectionEditing::showGenreEditor (const juce::String& genreName)
{
    // An editor already open stays as it is; the requested genre is not selected in it.
    if (overlays.isOpen (OverlayTag::genreEditor))
        return;
    auto& panel = overlays.showOverlay (OverlayTag::genreEditor, std::make_unique<GenreEditorPanel> (library, context.lifetime));
    // Finds the row by exact name. An empty or unknown name leaves the editor's own starting
    // selection.
    if (genreName.isNotEmpty())
        for (size_t i = 0; i < panel.model().getGenres().size(); ++i)
            if (panel.model().getGenres()[i].name == genreName)
            {
                panel.getGenreList().selectRow ((int) i, true);
                break;
            }
    panel.onGenresSaved = [safe = juce::WeakReference<CollectionEditing> (this), lifetime = context.lifetime] {
        if (lifetime->load() || safe == nullptr)
            return;
        // The buckets and colours are renewed before the event, so listeners that redraw meet the
        // new ones.
        safe->sidebar.refreshCollectionBuckets();
        safe->commands.perform (command::PushGenreColours {});
        safe->context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::content });
        safe->sidebar.updateLeftButtons();
    };
}

void CollectionEditing::showSmartCollectionEditor (const juce::String& collectionId)
{
    if (overlays.isOpen (OverlayTag::smartCollectionEditor))
        return;
    const auto exists = [this] (const juce::String& id) { return library.smartCollectionExists (id); };
    // The requested id, the active collections and the existence test together decide which
    // collection opens. An empty answer means there is none to edit, and the editor starts a new
    // one.
    const auto initialId = SmartCollectionSources::initialEditorId (collectionId, activeCollections, exists);
    const bool createMode = initialId.isEmpty();
    auto& editor = overlays.showOverlay (OverlayTag::smartCollectionEditor, std::make_unique<SmartCollectionEditorModal> (library, context.workers));
    if (createMode)
        editor.handleAddClicked();
    else if (const int row = editor.model().rowOf (initialId); row >= 0)
        editor.selectRow (row);
    // How the editor was opened is fixed in these copies, so the save is judged by that and not by
    // what is active when it comes.
    editor.onCollectionSaved = [safe = juce::WeakReference<CollectionEditing> (this), lifetime = context.lifetime, initialId,
                                createMode] (const juce::String& savedId) {
        if (! lifetime->load() && safe != nullptr)
            safe->onSmartCollectionSaved (initialId, createMode, savedId);
    };
}

void CollectionEditing::onSmartCollectionSaved (const juce::String& initialId, bool createMode, const juce::String& savedId)
{
    const auto exists = [this] (const juce::String& id) { return library.smartCollectionExists (id); };
    // An empty savedId, or one the library does not know, gives no collection: the event then
    // carries no name and the smart section is not expanded.
    const auto saved = savedId.isNotEmpty() ? library.findSmartCollection (savedId) : std::nullopt;
    ActivityEvent event;
    event.category = ActivityCategory::Collection;
    event.name = createMode ? "collection.create" : "collection.edit";
    event.message = createMode ? "Created smart collection" : "Edited smart collection";
    if (saved.has_value())
        event.details.set ("name", saved->name);
    QuilloActivity::dispatch (event);
    if (saved.has_value())
        sidebar.expandSmartCollections();
    // followSave() edits this copy in place, and its answer tells which of the two ways the source
    // is amended.
    auto collections = activeCollections;
    if (SmartCollectionSources::followSave (collections, initialId, createMode, savedId, exists))
    {
        // The new collection is the one source, without the folders or the file selected in them.
        sidebar.dropFolderSource();
        // The file selection goes before the source is replaced, so the new source never appears
        // with a file from the old folders. The empty braces clear the folder selection too.
        source.setSelectedFile (0, source.get().selectionFromGalaxy);
        source.amendSource (std::move (collections), {});
    }
    else
        source.amendSource (std::move (collections), source.get().folderSelection);
    // The browse area stores the source it is told of.
    sidebar.refreshCollectionBuckets();
    // Raised on both paths, even when the active entries stay the same, because an edit can change
    // which files a collection holds.
    context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::content });
    sidebar.updateLeftButtons();
}
} // namespace quillo::ui
