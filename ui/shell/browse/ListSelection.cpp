/*
 * Carries a selection between the list's table and the window's selected file, in both directions.
 * A pick made in the list is recorded and then passed to the browse source and the audition. A
 * pick from elsewhere marks its row with notification off, so the table does not report it back as
 * a new choice, and selectionShown is called by hand instead.
 */
#include "ui/shell/browse/ListSelection.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/controller/ControllerActions.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"

namespace quillo::ui
{
namespace
{
namespace CA = ControllerActions;

// A previous/next/first/last/random file action on the list's selection.
void stepTableSelection (int action, FileTableModel& model, FileTableBox& table)
{
    const int rows = model.getNumRows();
    // A step starts from the lowest selected row: with rows 4 and 9 selected it starts from 4.
    // With nothing selected, -1 is passed on.
    const int lowest = table.getNumSelectedRows() > 0 ? table.getSelectedRow (0) : -1;
    const int row = CA::rowToSelect (action, rows, lowest, nullptr);
    if (row < 0)
        return;
    table.selectRow (row, false, true);
    table.scrollToEnsureRowIsOnscreen (row);
}
} // namespace

juce::int64 transposeTargetFileId (int centerTab, FileTableModel* model, const FileTableBox& table)
{
    if (centerTab == 1 || model == nullptr || table.getNumSelectedRows() == 0)
        return 0;
    // JUCE gives -1 for the last selected row once that row is no longer selected, so the lowest
    // selected row is passed along as well.
    const int row = CA::transposeTargetRow (table.getLastRowSelected(), true, table.getSelectedRow (0));
    const auto* r = row >= 0 ? model->rows().rowAt (row) : nullptr;
    // A row that is not loaded or has no positive id gives 0, the same answer as no selection.
    return r != nullptr && r->id > 0 ? r->id : 0;
}

ListSelection::ListSelection (WindowContext& contextToUse, BrowseSource& sourceToUse, std::function<void()> selectionShownToUse)
    : context (contextToUse), browseSource (sourceToUse), selectionShown (std::move (selectionShownToUse))
{
}

void ListSelection::applySelectionEffect (juce::int64 fileId)
{
    context.settings.setLastBrowseFileId (fileId);
    browseSource.setPendingReveal (0);
    // Only the log line depends on the row being loaded with a path; the pick goes on either way.
    if (const auto* model = browseSource.shownList(); model != nullptr)
        if (const auto* row = model->rows().firstLoadedRowFor (fileId); row != nullptr && row->filePath.isNotEmpty())
            QuilloLog::write ("Selected file: " + row->filePath);
    // The galaxy and then the inspector follow the pick, before the audition.
    browseSource.pickFile (fileId, false);
    context.commands.perform (command::AutoPlaySelection { fileId });
}

void ListSelection::selectGalaxyPick (juce::int64 fileId)
{
    context.library.stampActivity();
    context.settings.setLastBrowseFileId (fileId);
    browseSource.setPendingReveal (0);
    const auto* model = browseSource.shownList();
    // The file can stand in several rows of the list, and the first is used.
    const auto rows = model != nullptr ? model->rows().viewportRowsForFileId (fileId) : std::vector<int> {};
    if (! rows.empty())
    {
        selectRowSilently (rows.front());
    }
    else
    {
        // Without a row for the pick, the list must not go on marking another file.
        // selectRowSilently calls selectionShown itself, so this branch has to do it separately.
        if (auto* table = browseSource.shownTable())
            table->deselectAllRows();
        selectionShown();
    }

    // The galaxy and then the inspector follow the pick, once the list shows it.
    browseSource.pickFile (fileId, true);
}

void ListSelection::selectFollowedRow (juce::int64 fileId, int row)
{
    // The row must belong to the list shown now, since the table is used below without a null
    // check.
    browseSource.setSelectedFile (fileId, false);
    selectRowSilently (row);
    browseSource.shownTable()->repaint();
}

void ListSelection::selectRowSilently (int row)
{
    juce::SparseSet<int> rows;
    // The range is half open: row 7 gives 7 to 8, which holds row 7 alone.
    rows.addRange ({ row, row + 1 });
    auto& table = *browseSource.shownTable();
    table.setSelectedRows (rows, juce::dontSendNotification);
    table.scrollToEnsureRowIsOnscreen (row);
    selectionShown();
}

bool ListSelection::selectLibraryFileRow (int row)
{
    auto* listModel = browseSource.shownList();
    if (listModel == nullptr || listModel->getNumRows() <= 0)
        return false;
    // With 10 rows, -3 becomes 0 and 42 becomes 9. The empty check comes first because without
    // rows the upper limit would be -1, below the lower one.
    row = juce::jlimit (0, listModel->getNumRows() - 1, row);
    auto& table = *browseSource.shownTable();
    table.selectRow (row, true, false);
    table.scrollToEnsureRowIsOnscreen (row);
    return true;
}

void ListSelection::stepListSelection (int action)
{
    if (auto* liveModel = browseSource.shownList(); browseSource.centreTab() != 1 && liveModel != nullptr)
        stepTableSelection (action, *liveModel, *browseSource.shownTable());
}
} // namespace quillo::ui
