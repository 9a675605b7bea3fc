/*
 * Keeps the state of a batch rename as it goes through previewing, renaming and finished, and
 * words the title, summary and detail texts to match. setInputs takes the files, recompute builds
 * the preview from them, and startRename turns the rows to rename into items for the caller to
 * run. showProgress and finish then take in what the batch reports. Toggling, selecting and
 * editing names change only the inputs, so recompute must follow before preview, counts and texts
 * agree again. Inputs, rule names and preview rows are matched by index.
 */
#include "ui/rename/BatchRenameModel.h"

#include "core/rename/RenameRules.h"
#include "ui/toolkit/CountText.h"

#include <algorithm>

namespace quillo::ui
{
namespace
{
using QuilloRename::PlanStatus;

// More inputs than this recompute the preview once per quiet period instead of at once.
constexpr size_t immediatePreviewLimit = 300;

juce::String filesText (int n)
{
    return n == 1 ? juce::translate ("Rename 1 file") : juce::translate ("Rename %d files").replace ("%d", juce::String (n));
}
} // namespace

juce::String remarkForNote (QuilloRename::RenameNote note)
{
    const auto text = QuilloRename::renameNoteRemark (note);
    return text.isEmpty() ? text : juce::translate (text);
}

// Gives text for conflicts only. Other statuses yield an empty string, so describeRow words
// excluded and unchanged rows itself.
juce::String remarkForStatus (PlanStatus status)
{
    return QuilloRename::isConflict (status) ? juce::translate (QuilloRename::planStatusLabel (status)) : juce::String();
}

// The count lets the title name a number before the inputs arrive; setInputs replaces it with the
// number really loaded.
BatchRenameModel::BatchRenameModel (int count)
    : fileCount (count), summaryText (juce::translate ("Loading file info...")), infoOrder (QuilloRename::RenameSettings().infoOrder)
{
}

//==============================================================================
bool BatchRenameModel::setInputs (RenameInputs loaded)
{
    inputs = std::move (loaded);
    // Without this, new inputs of the same number under the same settings would pass the check in
    // ruleNamesFor and get the old files' names.
    ruleNamesSettings.reset();
    fileCount = (int) inputs.inputs.size();

    // Only distinct parent folders count: files in /a/x and /a/y give "2 folders", while files
    // that all lie in /a/x show just "x".
    juce::StringArray folders;
    for (auto& input : inputs.inputs)
        folders.addIfNotAlreadyThere (juce::File (input.path).getParentDirectory().getFullPathName());
    if (folders.isEmpty())
        folderText = {};
    else if (folders.size() == 1)
        folderText = juce::translate ("Folder: {name}").replace ("{name}", juce::File (folders[0]).getFileName());
    else
        folderText = juce::translate ("%d folders").replace ("%d", juce::String (folders.size()));

    // True means there are rows to preview, and the summary keeps its old text until recompute
    // runs. A failed load or an empty list goes straight to finished, and only the failed load
    // raises the alarm tone.
    if (inputs.loaded && ! inputs.inputs.empty())
    {
        state = State::previewing;
        return true;
    }
    state = State::finished;
    if (inputs.loaded)
    {
        summaryText = juce::translate ("No library files in this folder.");
        detailText = {};
        detailTone = Tone::quiet;
    }
    else
    {
        summaryText = juce::translate ("Could not read the library.");
        detailText = juce::translate ("Details are in the log.");
        detailTone = Tone::alarm;
    }
    return false;
}

bool BatchRenameModel::manyInputs() const noexcept
{
    // The limit itself still counts as few: 300 inputs give false, 301 give true.
    return inputs.inputs.size() > immediatePreviewLimit;
}

const std::vector<QuilloRename::RuleName>& BatchRenameModel::ruleNamesFor (const QuilloRename::RenameSettings& settings)
{
    // Names are rebuilt when the settings differ from the last build or the number of inputs
    // changed. Toggles and hand edits are not part of this check, so they reuse the cached names.
    // The returned reference shows new content after the next rebuild.
    if (ruleNamesSettings != settings || ruleNames.size() != inputs.inputs.size())
    {
        ruleNames = QuilloRename::ruleNames (inputs.inputs, settings);
        ruleNamesSettings = settings;
    }
    return ruleNames;
}

void BatchRenameModel::recompute (const QuilloRename::RenameSettings& settings)
{
    preview = QuilloRename::buildPreview (inputs.inputs, ruleNamesFor (settings), inputs.folderNames);
    // Both counts read the preview just built, so they must come after it.
    sureCount = QuilloRename::countSureRows (inputs.inputs, preview);
    notesCount = QuilloRename::countRowsWithNotes (preview);
    summaryText = juce::translate (fileCount == 1 ? "%r of %n file will be renamed" : "%r of %n files will be renamed")
                      .replace ("%r", juce::String (preview.renameCount))
                      .replace ("%n", juce::String (fileCount));
    // A conflict outranks the rename count: 40 renames with 2 conflicts show only the conflict
    // message, in the alarm tone.
    if (preview.conflictCount == 0)
    {
        detailText = preview.renameCount > 0 ? juce::translate ("Files are renamed on disk.") : juce::translate ("Nothing to rename.");
        detailTone = preview.renameCount > 0 ? Tone::good : Tone::quiet;
    }
    else
    {
        detailText = preview.conflictCount == 1
                         ? juce::translate ("1 conflict. Fix or exclude it to continue.")
                         : juce::translate ("%d conflicts. Fix or exclude them to continue.").replace ("%d", juce::String (preview.conflictCount));
        detailTone = Tone::alarm;
    }
}

BatchRenameRow BatchRenameModel::describeRow (size_t index) const
{
    const auto& input = inputs.inputs[index];
    const auto& pr = preview.rows[index];
    BatchRenameRow row;
    row.oldName = juce::File (input.path).getFileName();
    row.newName = pr.newName;
    row.included = input.included;
    // The first match wins, so the order matters: a hand-edited name that conflicts shows the
    // conflict, and a hand-edited row without one shows no notes. Hand-edited and unchanged rows
    // keep the default kind.
    if (pr.status == PlanStatus::Excluded)
    {
        row.kind = BatchRenameRow::excluded;
        row.newName = row.oldName;
        row.remark = juce::translate ("Excluded");
    }
    else if (QuilloRename::isConflict (pr.status))
    {
        row.kind = BatchRenameRow::conflict;
        row.remark = remarkForStatus (pr.status);
    }
    else if (input.manualName.isNotEmpty())
        row.remark = juce::translate ("Edited by hand");
    else if (! pr.notes.empty())
    {
        juce::StringArray texts;
        for (auto note : pr.notes)
            texts.add (remarkForNote (note));
        row.remark = texts.joinIntoString (", ");
        row.kind = BatchRenameRow::note;
    }
    else if (pr.status == PlanStatus::Unchanged)
        row.remark = juce::translate ("Unchanged");
    return row;
}

std::vector<BatchRenameRow> BatchRenameModel::previewRows() const
{
    std::vector<BatchRenameRow> rows;
    rows.reserve (preview.rows.size());
    // Checking both sizes keeps describeRow in range when the preview still belongs to an earlier,
    // longer or shorter set of inputs.
    for (size_t i = 0; i < preview.rows.size() && i < inputs.inputs.size(); ++i)
        rows.push_back (describeRow (i));
    return rows;
}

bool BatchRenameModel::toggleIncluded (int row)
{
    if (row < 0 || row >= (int) inputs.inputs.size())
        return false;
    auto& input = inputs.inputs[(size_t) row];
    input.included = ! input.included;
    return true;
}

bool BatchRenameModel::applySelection (QuilloRename::SelectMode mode)
{
    if (state != State::previewing)
        return false;
    // The choice is based on the last preview. Inputs beyond the returned flags keep their current
    // setting.
    const auto flags = QuilloRename::selectionFor (mode, inputs.inputs, preview);
    for (size_t i = 0; i < inputs.inputs.size() && i < flags.size(); ++i)
        inputs.inputs[i].included = flags[i];
    return true;
}

// Typing the rule's own name gives the row back to the rules: with a rule name of "Song.mp3", "
// Song.mp3 " is trimmed and leaves no manual name, while "Tune.mp3" is kept. Blank text also
// leaves the manual name empty.
bool BatchRenameModel::editName (int row, const juce::String& text, const QuilloRename::RenameSettings& settings)
{
    if (row < 0 || row >= (int) inputs.inputs.size())
        return false;
    auto& input = inputs.inputs[(size_t) row];
    input.manualName = {};
    const auto ruleMade = ruleNamesFor (settings)[(size_t) row].name;
    const auto typed = text.trim();
    if (typed != ruleMade)
        input.manualName = typed;
    return true;
}

//==============================================================================
std::optional<std::vector<BatchRenameRunner::Item>> BatchRenameModel::startRename()
{
    if (! canApply())
        return std::nullopt;
    std::vector<BatchRenameRunner::Item> items;
    // sentRows records which preview row each item came from. If rows 0 and 2 of three are
    // renamed, it holds {0, 2}, so result entry 1 belongs to row 2; resultRows relies on the
    // entries keeping the order of the items.
    sentRows.clear();
    for (size_t i = 0; i < preview.rows.size(); ++i)
        if (preview.rows[i].status == PlanStatus::Rename)
        {
            const auto& input = inputs.inputs[i];
            items.push_back ({ input.id, input.path, preview.rows[i].newName });
            sentRows.push_back (i);
        }
    state = State::renaming;
    renameTotal = (int) items.size();
    renameDone = 0;
    summaryText = countOfText (0, renameTotal, NEEDS_TRANS ("Renaming... %d of %n file"), NEEDS_TRANS ("Renaming... %d of %n files"));
    detailText = {};
    return items;
}

void BatchRenameModel::showProgress (int done, int total)
{
    // The total passed in serves only the text; finish compares against the renameTotal set in
    // startRename.
    renameDone = done;
    summaryText = countOfText (done, total, NEEDS_TRANS ("Renaming... %d of %n file"), NEEDS_TRANS ("Renaming... %d of %n files"));
}

void BatchRenameModel::stopRequested()
{
    // The state stays at renaming until finish delivers the result.
    detailText = juce::translate ("Stopping after the current block...");
}

void BatchRenameModel::finish (const BatchRenameRunner::Result& result)
{
    using EntryState = BatchRenameRunner::EntryState;
    // The final count comes from the entries and replaces the last progress figure.
    renameDone = (int) std::count_if (result.entries.begin(), result.entries.end(),
                                      [] (const BatchRenameRunner::EntryResult& e) { return e.state == EntryState::renamed; });
    detailTone = Tone::quiet;
    const auto fill = [this] (const char* oneWhole, const char* manyWhole)
    {
        return countOfText (renameDone, renameTotal, oneWhole, manyWhole);
    };
    // Tested before the general error so that it gets its own quiet message, though the outcome
    // below still counts it as failed.
    if (result.error == "busy")
    {
        summaryText = juce::translate ("Quillo is busy right now (scan or maintenance).");
        detailText = juce::translate ("Nothing was renamed. Try again in a moment.");
    }
    else if (result.error.isNotEmpty())
    {
        summaryText = fill (NEEDS_TRANS ("Renaming stopped with an error. %d of %n file renamed."), NEEDS_TRANS ("Renaming stopped with an error. %d of %n files renamed."));
        detailText = juce::translate ("Details are in the log.");
        detailTone = Tone::alarm;
    }
    else if (renameDone < renameTotal)
    {
        summaryText = fill (NEEDS_TRANS ("Stopped. %d of %n file renamed."), NEEDS_TRANS ("Stopped. %d of %n files renamed."));
        detailText = juce::translate ("The rest keep their old names.");
    }
    else
    {
        summaryText = fill (NEEDS_TRANS ("%d of %n file renamed."), NEEDS_TRANS ("%d of %n files renamed."));
        detailText = juce::translate ("The files now have their new names on disk.");
    }
    state = State::finished;

    const auto hasError = result.error.isNotEmpty();
    // Any error means failed, even if some files were renamed. Of 5 files, 3 renamed without an
    // error give someRenamed, 3 with an error give failed, and 0 give failed either way.
    outcome = ! hasError && renameDone == renameTotal ? Outcome::allRenamed
              : (hasError || renameDone < 1)          ? Outcome::failed
                                                      : Outcome::someRenamed;
}

std::vector<BatchRenameRow> BatchRenameModel::resultRows (const BatchRenameRunner::Result& result) const
{
    auto rows = previewRows();
    for (size_t k = 0; k < sentRows.size(); ++k)
    {
        if (sentRows[k] >= rows.size())
            continue;
        auto& row = rows[sentRows[k]];
        // A sent row with no matching entry counts as not renamed: with 3 rows sent and 2 entries
        // returned, the third is marked failed. Rows that were never sent keep their preview look.
        const auto renamed = k < result.entries.size() && result.entries[k].state == BatchRenameRunner::EntryState::renamed;
        row.kind = renamed ? BatchRenameRow::renamed : BatchRenameRow::failed;
        row.remark = renamed ? juce::translate ("Renamed") : juce::translate ("Not renamed");
    }
    return rows;
}

//==============================================================================
juce::String BatchRenameModel::titleText() const
{
    if (finishedView())
        return renameDone == 1 ? juce::translate ("1 file renamed")
                               : juce::translate ("%d files renamed").replace ("%d", juce::String (renameDone));
    // Without any files the title drops the number instead of reading "Rename 0 files".
    return fileCount < 1 ? juce::translate ("Rename Files") : filesText (fileCount);
}

juce::String BatchRenameModel::renameButtonText() const
{
    // The title counts all files but the button only those that will change: 10 files with 3
    // renames give "Rename 10 files" and "Rename 3 files". While loading there is no preview to
    // count, so the button borrows the title.
    return state == State::loading ? titleText() : filesText (preview.renameCount);
}

void BatchRenameModel::reorderInfo (const std::vector<QuilloRename::InfoPart>& visibleOrder)
{
    infoOrder = QuilloRename::withVisibleOrder (infoOrder, visibleOrder);
}
} // namespace quillo::ui
