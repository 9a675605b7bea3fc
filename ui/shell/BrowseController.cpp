// The browse list's controller: its wiring to the window's session, the Type menu of
// a shift-click on a Type cell and the file menu of the list and the galaxy.
#include "ui/shell/BrowseController.h"

#include "core/analysis/MidiClassification.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/shell/BrowseEdits.h"
#include "ui/shell/ChangedCopies.h"
#include "ui/shell/FileMenuEdits.h"
#include "core/genres/GenreManager.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/fileops/Reveal.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"

namespace quillo::ui
{
// The selection is a SparseSet, which keeps its ranges in order, so walking it by index gives
// ascending rows: ranges 2 to 4 and 7 give 2, 3, 4, 7.
std::vector<int> selectedRowsAscending (const juce::TableListBox& table)
{
    std::vector<int> rows;
    const auto selected = table.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        rows.push_back (selected[i]);
    return rows;
}

// pendingEdits and fileMenuEdits are built from the members closedFlag and window, not from the
// parameters, which have been moved from. Members are initialised in the order of their
// declaration, so those two must stay declared ahead of the helpers that use them.
BrowseController::BrowseController (juce::Component& editorToUse, juce::LookAndFeel& lookAndFeelToUse, AuditionPort& auditionToUse,
                                    LibraryPort& libraryToUse, ToolSettingsPort& tools, OutputPort& output, GridPort& gridToUse,
                                    std::shared_ptr<std::atomic<bool>> closed, Window windowToUse)
    : editor (editorToUse),
      lookAndFeel (lookAndFeelToUse),
      audition (auditionToUse),
      library (libraryToUse),
      grid (gridToUse),
      closedFlag (std::move (closed)),
      window (std::move (windowToUse)),
      pendingEdits (std::make_unique<BrowseEdits> (library, audition, closedFlag, window)),
      fileMenuEdits (std::make_unique<FileMenuEdits> (library, closedFlag, window))
{
    // The callbacks ask the window each time instead of keeping the list model, so they follow a
    // model that is replaced or absent.
    ChangedCopies::Window copiesWindow;
    copiesWindow.loadedRow = [this] (juce::int64 fileId) -> const LibraryBrowse::BrowseRow*
    {
        const auto* model = window.listModel();
        return model != nullptr ? model->firstLoadedRowFor (fileId) : nullptr;
    };
    copiesWindow.selectedFileId = [this] { return window.selectedFileId(); };
    copiesWindow.loopRegions = [this] { return window.loopRegions(); };
    copies = std::make_unique<ChangedCopies> (library, audition, tools, output, std::move (copiesWindow));
}

// Defined here because destroying the unique_ptr members needs the complete helper types, which
// this file includes.
BrowseController::~BrowseController() = default;

//==== The Type menu ===============================================================
void BrowseController::onTypeCellClicked (int row, juce::Rectangle<int> area)
{
    // A click only collects the targets; onShowTypeMenu opens the menu from them. Clearing first
    // means that an early return leaves nothing for it to show.
    typeMenuTargets.clear();
    typeMenuArea = area;
    auto* liveModel = window.listModel();
    if (liveModel == nullptr)
        return;
    const auto* clicked = liveModel->rowAt (row);
    auto& fileTable = window.table();
    // A click inside the selection edits the whole selection, a click outside it just the clicked
    // row. With rows 3, 4 and 5 selected, clicking 4 gives three targets and clicking 9 gives one.
    // Rows that are not loaded have no id to add and are skipped.
    if (fileTable.isRowSelected (row))
    {
        for (const int selected : selectedRowsAscending (fileTable))
            if (const auto* r = liveModel->rowAt (selected))
                typeMenuTargets.push_back (r->id);
    }
    else if (clicked != nullptr)
    {
        typeMenuTargets.push_back (clicked->id);
    }
    // A clicked row that is not loaded has no list to tick from.
    typeMenuBaseClassification = clicked != nullptr ? clicked->classification : juce::String();
}

void BrowseController::onShowTypeMenu()
{
    if (typeMenuTargets.empty())
        return;
    // The targets are used up here, so a second call without a new click opens nothing. The clear
    // is needed because a moved-from vector has no guaranteed content.
    auto targets = std::move (typeMenuTargets);
    typeMenuTargets.clear();
    showShiftTypeMenu (std::move (targets), typeMenuBaseClassification, typeMenuArea);
}

juce::PopupMenu BrowseController::buildTypeMenu (const juce::String& base)
{
    // The classification is a list separated by semicolons. Trimming and lower-casing both sides
    // lets "A; b" tick the types named a and B.
    juce::StringArray tokens;
    for (const auto& token : juce::StringArray::fromTokens (base, ";", {}))
        tokens.add (token.trim().toLowerCase());
    juce::PopupMenu menu;
    // Ids follow the order of getAllTypes from 1, since 0 is what JUCE reports for a dismissed
    // menu. applyTypeMenuResult turns an id back into a type by subtracting 1, so both must walk
    // the same list.
    int id = 1;
    for (const auto& info : MidiClassification::getAllTypes())
        menu.addItem (id++, info.displayName, true, tokens.contains (info.name.toLowerCase()));
    // This id must be one above the number of types, because applyTypeMenuResult reads that value
    // as no type. The literal therefore goes with a list of eight; a ninth type would take id 9
    // itself.
    menu.addItem (9, TRANS ("None (-)"), true, base.isEmpty());
    return menu;
}

void BrowseController::showShiftTypeMenu (std::vector<juce::int64> targets, juce::String base, juce::Rectangle<int> area)
{
    auto menu = buildTypeMenu (base);
    menu.setLookAndFeel (&lookAndFeel);
    // The menu answers later, so the targets travel with the callback by value. A new click
    // meanwhile can refill typeMenuTargets without changing what this menu applies to.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area),
                        [self = juce::WeakReference<BrowseController> (this), closed = closedFlag,
                         targets = std::move (targets)] (int result)
                        {
                            if (closed->load() || self == nullptr)
                                return;
                            self->applyTypeMenuResult (targets, result);
                        });
}

void BrowseController::applyTypeMenuResult (const std::vector<juce::int64>& targets, int result)
{
    const auto& types = MidiClassification::getAllTypes();
    // With eight types, 3 picks types[2], 9 gives an empty name that clears the type, and 0 or 10
    // is ignored.
    if (result <= 0 || result > (int) types.size() + 1 || targets.empty())
        return;
    const juce::String type = result <= (int) types.size() ? types[(size_t) result - 1].name : juce::String();
    std::vector<std::pair<std::int64_t, juce::String>> edits;
    for (const auto id : targets)
        edits.emplace_back (id, type);
    // Set before the write starts, so that a failure reported during the call can clear the flag
    // without it being set again afterwards.
    pendingEdits->setTypeWritePending (true);
    const bool started = library.updateFileTypes (
        edits, [self = juce::WeakReference<BrowseController> (this), closed = closedFlag] (bool ok, juce::String message)
        {
            // Success returns without touching the flag; in this callback only a failed write
            // takes it back.
            if (closed->load() || self == nullptr || ok)
                return;
            self->pendingEdits->setTypeWritePending (false);
            self->window.showMessage (juce::translate ("Set Type Failed"), message);
        });
    // A write that was not started is undone here directly, without a message.
    if (! started)
        pendingEdits->setTypeWritePending (false);
}

bool BrowseController::isTypeWritePending() const noexcept { return pendingEdits->isTypeWritePending(); }

//==== The file menu ===============================================================
FileMenuActions BrowseController::fileMenuActions()
{
    // This callback goes to the library and can outlive the menu, so it holds a weak reference and
    // the closed flag. The actions below capture plain this, because showFileContextMenu builds
    // them after its own check and uses them at once. A failure without a message stays silent.
    const auto genreDone = [self = juce::WeakReference<BrowseController> (this), closed = closedFlag] (bool ok, juce::String message)
    {
        if (closed->load() || self == nullptr || ok || message.isEmpty())
            return;
        self->window.showMessage (TRANS ("Genre Failed"), message);
    };

    FileMenuActions actions;
    actions.reveal = [] (const juce::File& file) { revealInFinder (file); };
    actions.copyPath = [] (const juce::String& path) { juce::SystemClipboard::copyTextToClipboard (path); };
    actions.revealInList = window.revealInList;
    actions.findSimilarInGalaxy = window.findSimilarInGalaxy;
    actions.findSimilarInList = window.findSimilarInList;
    actions.createRandomSet = [this] (juce::int64 id) { createRandomSetInList (id); };
    actions.useAsChordFitReference = window.useAsChordFitReference;
    actions.setType = [this] (const std::vector<FileContextItem>& items) { window.showFileTypes (items); };
    actions.deleteFiles = [this] (const std::vector<FileContextItem>& items) { fileMenuEdits->showFileDeleteConfirm (items); };
    actions.renameFile = [this] (const std::vector<FileContextItem>& items)
    {
        // Renaming by hand takes one name, so only the first item is used; batchRename takes the
        // whole list.
        if (! items.empty())
            fileMenuEdits->showFileRenameInput (items.front());
    };
    actions.changeBpm = [this] (const std::vector<FileContextItem>& items) { fileMenuEdits->showFileBpmInput (items); };
    actions.changeKey = [this] (const std::vector<FileContextItem>& items) { fileMenuEdits->showFileKeyInput (items); };
    actions.batchRename = [this] (const std::vector<FileContextItem>& items) { window.batchRename (items); };
    actions.transpose = [this] (const std::vector<juce::int64>& ids, int action)
    { requestBulkTranspose ({ ids.begin(), ids.end() }, (TransposeAction) action, {}); };
    actions.sendRandomSet = window.sendRandomSet;
    actions.autoSplit = window.autoSplit;
    actions.saveChangedCopies = window.saveChangedCopies;
    actions.loadStackRow = [this] (int row, juce::int64 id) { grid.loadCellFromLibrary (row, id); };
    actions.setGenre = [this, genreDone] (const std::vector<juce::int64>& ids, const juce::String& genre)
    { library.setFilesGenre ({ ids.begin(), ids.end() }, genre, genreDone); };
    actions.clearGenre = [this, genreDone] (const std::vector<juce::int64>& ids)
    { library.clearFilesGenre ({ ids.begin(), ids.end() }, genreDone); };
    return actions;
}

void BrowseController::showFileContextMenu (std::vector<FileContextItem> items, juce::Point<int> screenPos, bool fromGalaxy)
{
    // Stored before the empty check, so a request without items also replaces the previous list.
    lastContextMenuItems = items;
    if (items.empty())
        return;

    FileMenuInput input;
    input.fromGalaxy = fromGalaxy;
    input.addTransposeMenu = [this] (juce::PopupMenu& menu) { addTransposeMenu (menu); };
    // Row labels are fetched only for a single file with a library id, as loadStackRow puts one
    // file into a row by that id.
    if (items.size() == 1 && items.front().dbId >= 1)
        input.rowLabels = grid.getMidiStackRowLabels();
    for (const auto& genre : library.getGenreManager().getEnabledGenres())
        input.enabledGenres.add (genre.name);
    // Resolving the render settings is done for one file only; a larger selection keeps the
    // default of FileMenuInput.
    if (items.size() == 1)
        input.wouldSaveChanged = selectionWouldSaveChanged (
            items, [this] (const FileContextItem& item)
            { return copies->resolveDragRenderSpec (item.dbId, item.path, 0, 0, std::nullopt).needsRender; });
    // Moved only now, because the checks above still read items.
    input.items = std::move (items);

    auto menu = buildFileContextMenu (input);
    menu.setLookAndFeel (&lookAndFeel);
    // The chosen items and the genre names are kept with the menu, so an id is matched against the
    // lists the menu was built from, even if the enabled genres change while it is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPos.x, screenPos.y, 1, 1 }),
                        [self = juce::WeakReference<BrowseController> (this), closed = closedFlag, chosen = std::move (input.items),
                         genres = input.enabledGenres] (int id)
                        {
                            if (closed->load() || self == nullptr)
                                return;
                            dispatchFileMenuResult (id, chosen, genres, self->fileMenuActions());
                        });
}
} // namespace quillo::ui
