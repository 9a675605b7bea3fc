/*
 * Carries edits of pitch offsets, comments, ratings and types between the browse list and the
 * library. Comments and ratings are kept in a pending map per file and shown on the loaded rows
 * before the library's answer comes; types are shown once the library reports them stored. A
 * confirmed comment or rating moves from its pending map to the settled edits, and a failed one
 * gives way to what the library holds. Rows that load meanwhile pass through the overlay, so a
 * stale read does not bring the old value back. The library's answers arrive only after
 * wireLibraryEditCallbacks has handed over the handlers.
 */
#include "ui/shell/browse/BrowseEdits.h"

#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCellComponents.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/shell/browse/BrowseTabs.h"
#include "ui/shell/audition/WindowTransform.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/InspectorCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"
#include "library/browse/BrowseQueryService.h"

namespace quillo::ui
{
BrowseEdits::BrowseEdits (WindowContext& contextToUse, BrowseSource& sourceToUse, BrowseQueryService& queryServiceToUse, List listToUse)
    : library (contextToUse.library),
      audition (contextToUse.audition),
      context (contextToUse),
      browseSource (sourceToUse),
      queryService (queryServiceToUse),
      list (std::move (listToUse))
{
}

//==== Pitch offsets ===============================================================
void BrowseEdits::onOffsetChanged (bool octave, juce::int64 fileId, int value)
{
    auto* liveModel = browseSource.shownList();
    if (liveModel == nullptr)
        return;
    // Octaves stay within -4 to 4 and semitones within -11 to 11: a semitone value of 14 becomes
    // 11, an octave value of -6 becomes -4. The clamped value is the one shown and stored.
    const int limit = octave ? 4 : 11;
    value = juce::jlimit (-limit, limit, value);
    liveModel->rows().forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& row)
    {
        // The conditional yields the field itself, not a copy, so the one assignment writes
        // whichever offset was picked.
        if (row.id == fileId)
            (octave ? row.octaveOffset : row.semitoneOffset) = value;
    });
    if (octave)
        library.updateFileOctave (fileId, value);
    else
        library.updateFileSemitone (fileId, value);
    if (fileId == browseSource.get().selectedFileId)
        context.model.selection().offsetsChanged();

    // A file that is playing is launched again from its present position, so the new offset is
    // heard without a restart from the top. This comes after the row update because the launch is
    // handed the list's model.
    const auto state = audition.getAuditionState();
    if (state.playing && state.dbId == fileId)
    {
        const double position = juce::jlimit (0.0, 1.0, (double) state.progress);
        context.commands.perform (command::AuditionTaken { fileId });
        audition.publishLibraryAudition (fileId, WindowTransform::withOctave (context.commands.perform (command::ActiveTransform {}), liveModel, fileId, 0), position, true,
                                         browserAuditionLaunchMode (audition), true, false, false);
    }
    list.showRows();
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::state });
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::playhead });
    context.events.patternsChanged.raise (PatternChange { PatternChange::What::storedOffsets });
}

// Puts back what the library holds after a failed offset write. It writes nothing itself, and a
// file the library no longer finds keeps what its rows show.
void BrowseEdits::restoreStoredOffset (bool octave, juce::int64 fileId)
{
    auto* liveModel = browseSource.shownList();
    if (liveModel == nullptr)
        return;
    const auto record = library.getLibraryFileById (fileId);
    if (! record.found)
        return;
    const int stored = octave ? record.octaveOffset : record.semitoneOffset;
    liveModel->rows().forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& row)
    {
        if (row.id == fileId)
            (octave ? row.octaveOffset : row.semitoneOffset) = stored;
    });
    if (fileId == browseSource.get().selectedFileId)
        context.model.selection().offsetsChanged();
    list.showRows();
}

//==== Comments ====================================================================
void BrowseEdits::onDescriptionEdited (juce::int64 fileId, const juce::String& text)
{
    // Clipped before anything else, so the pending entry, the library and the cells all hold the
    // same text; the saved and failed answers are matched against it by comparison.
    const auto clipped = text.substring (0, FileTableModel::kCommentMaxChars);
    if (context.isClosing())
    {
        // A Comments cell the closing window deletes still stores what was typed.
        library.updateFileDescription (fileId, clipped);
        return;
    }
    writeDescription (fileId, clipped);
}

void BrowseEdits::writeDescription (juce::int64 fileId, const juce::String& text)
{
    // Noted before the write, so an answer finds its entry however soon it comes, and rows loaded
    // until then show the new text.
    pendingDescriptions[fileId] = text;
    library.updateFileDescription (fileId, text);
    applyDescriptionLocally (fileId, text);
}

void BrowseEdits::applyDescriptionLocally (juce::int64 fileId, const juce::String& text)
{
    queryService.clearIdCache();
    if (auto* liveModel = browseSource.shownList())
    {
        const auto rows = showOnLoadedRows (*liveModel, fileId, [&] (LibraryBrowse::BrowseRow& row) { row.description = text; });
        auto& fileTable = *browseSource.shownTable();
        // Only a visible Comments column has cells to update; a hidden one gives -1 here. The
        // cells hold their text themselves, so changing the row alone would leave the old comment
        // on screen.
        if (fileTable.getHeader().getIndexOfColumnId (FileTableCells::comments, true) >= 0)
            for (const int row : rows)
                if (auto* cell = dynamic_cast<FileTableModel::NotesCell*> (fileTable.getCellComponent (FileTableCells::comments, row)))
                    cell->setNotesText (text);
    }
    // The inspector's comment of the file follows too, also without a list.
    context.commands.perform (command::ShowCommentInInspector { fileId, text });
}

// Applies the edit to each loaded row of the file, then repaints just its rows in the viewport.
// With none there the whole table repaints. The rows are returned so that the caller can update
// their cell components.
std::vector<int> BrowseEdits::showOnLoadedRows (FileTableModel& model, juce::int64 fileId,
                                                const std::function<void (LibraryBrowse::BrowseRow&)>& edit)
{
    model.rows().forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& row)
    {
        if (row.id == fileId)
            edit (row);
    });
    auto& fileTable = *browseSource.shownTable();
    auto rows = model.rows().viewportRowsForFileId (fileId);
    if (rows.empty())
        fileTable.repaint();
    for (const int row : rows)
        fileTable.repaintRow (row);
    return rows;
}

//==== Ratings =====================================================================
void BrowseEdits::onRatingEdited (juce::int64 fileId, int rating)
{
    if (library.setFileRating (fileId, rating))
        ratingStored ({ fileId }, rating);
}

// The library takes the write first: when it returns false, no rating is shown and none becomes
// pending.
void BrowseEdits::rateFiles (const std::vector<std::int64_t>& fileIds, int rating)
{
    if (library.setFilesRating (fileIds, rating))
        ratingStored (fileIds, rating);
}

void BrowseEdits::ratingStored (const std::vector<std::int64_t>& fileIds, int rating)
{
    queryService.clearIdCache();
    for (const auto id : fileIds)
    {
        // A second rating replaces the first one still waiting, so each file has one pending
        // value, the latest.
        pendingRatings[id] = rating;
        applyRatingVisual (id, rating);
    }
}

void BrowseEdits::applyRatingVisual (juce::int64 fileId, int rating)
{
    auto* liveModel = browseSource.shownList();
    if (liveModel == nullptr)
        return;
    showOnLoadedRows (*liveModel, fileId, [rating] (LibraryBrowse::BrowseRow& row) { row.rating = rating; });
    context.commands.perform (command::ShowRatingInGalaxy { fileId, rating });
    context.commands.perform (command::ShowRatingInInspector { fileId, rating });
}

//==== What arriving rows show =====================================================
std::function<void (LibraryBrowse::BrowseRow&)> BrowseEdits::pendingOverlay() const
{
    if (pendingRatings.empty() && pendingDescriptions.empty() && pendingTypes.empty() && settledEdits.empty())
        return {};
    return [this] (LibraryBrowse::BrowseRow& row) { applyPendingOverlaysToRow (row); };
}

void BrowseEdits::applyPendingOverlaysToRow (LibraryBrowse::BrowseRow& row) const
{
    // Settled edits go first so that a newer pending one overwrites them: with a settled rating of
    // 3 and a pending 5, the row shows 5.
    settledEdits.applyTo (row);
    if (const auto it = pendingRatings.find (row.id); it != pendingRatings.end())
        row.rating = it->second;
    if (const auto it = pendingDescriptions.find (row.id); it != pendingDescriptions.end())
        row.description = it->second;
    if (const auto it = pendingTypes.find (row.id); it != pendingTypes.end())
        row.classification = it->second;
}

//==== The library's answers =======================================================
void BrowseEdits::wireLibraryEditCallbacks()
{
    LibraryPort::FileEditHandlers callbacks;
    callbacks.onFileDescriptionSaved = [this] (std::int64_t fileId, juce::String text)
    {
        const auto it = pendingDescriptions.find (fileId);
        // An answer counts only for the text still pending. If "a" and then "ab" were typed, the
        // answer for "a" leaves the entry alone and the one for "ab" removes it.
        if (it == pendingDescriptions.end() || it->second != text)
            return;
        pendingDescriptions.erase (it);
        // Settled with the list's current generation, so the overlay still covers the comment
        // after its pending entry is gone.
        settledEdits.settleDescription (fileId, text, list.listGeneration());
        applyDescriptionLocally (fileId, text);
        // The stored text can change what an active search finds, so the list is read again.
        if (browseSource.get().search.isNotEmpty())
            list.refreshFiles();
    };
    callbacks.onFileDescriptionWriteFailed = [this] (std::int64_t fileId, juce::String text)
    {
        const auto it = pendingDescriptions.find (fileId);
        if (it == pendingDescriptions.end() || it->second != text)
            return;
        pendingDescriptions.erase (it);
        applyDescriptionLocally (fileId, library.getLibraryFileById (fileId).description);
    };
    callbacks.onFileOffsetSaved = [this] (std::int64_t fileId, bool)
    {
        auto* liveModel = browseSource.shownList();
        if (liveModel == nullptr)
            return;
        // Only a tab showing a local list that holds the file needs its table updated; the first
        // match is enough, as the update covers the whole table.
        for (const auto& row : liveModel->rows().getLocalRows())
            if (row.id == fileId)
            {
                browseSource.shownTable()->updateContent();
                return;
            }
    };
    callbacks.onFileOffsetWriteFailed = [this] (std::int64_t fileId, bool octave) { restoreStoredOffset (octave, fileId); };
    callbacks.onFileRatingSaved = [this] (std::int64_t fileId, int rating)
    {
        // With ratings 3 and then 5 sent, the answer for 3 does not match the pending 5 and leaves
        // it waiting. The counts are still refreshed below, since a rating was stored either way.
        if (const auto it = pendingRatings.find (fileId); it != pendingRatings.end() && it->second == rating)
        {
            pendingRatings.erase (it);
            settledEdits.settleRating (fileId, rating, list.listGeneration());
        }
        // The rating counts (unrated, five stars) changed.
        context.commands.perform (command::CollectionUserDataChanged {});
    };
    callbacks.onFileRatingWriteFailed = [this] (std::int64_t fileId, int rating)
    {
        const auto it = pendingRatings.find (fileId);
        // A failed older write must not undo a newer rating that is still on its way.
        if (it == pendingRatings.end() || it->second != rating)
            return;
        pendingRatings.erase (it);
        // A negative rating from the library is shown as 0.
        applyRatingVisual (fileId, juce::jmax (0, library.getLibraryFileRating (fileId)));
    };
    callbacks.onFileTypesChanged = [this] (const std::vector<std::pair<std::int64_t, juce::String>>& stored) { onFileTypesChanged (stored); };
    library.setFileEditHandlers (std::move (callbacks));
}

void BrowseEdits::onFileTypesChanged (const std::vector<std::pair<std::int64_t, juce::String>>& stored)
{
    // The flag is taken once: an answer with no type write waiting is ignored, and a second answer
    // to the same write does nothing.
    if (! std::exchange (typeWritePending, false))
        return;
    queryService.clearIdCache();
    auto* liveModel = browseSource.shownList();
    auto& fileTable = *browseSource.shownTable();
    bool shown = false;
    for (const auto& entry : stored)
    {
        // Named apart: clang 14 cannot capture a structured binding in a lambda.
        const auto fileId = entry.first;
        const auto& types = entry.second;
        // Recorded even without a shown list, so rows that load later get the new types from the
        // overlay.
        pendingTypes[fileId] = types;
        if (liveModel == nullptr)
            continue;
        liveModel->rows().forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& row)
        {
            if (row.id == fileId)
                row.classification = types;
        });
        for (const int row : liveModel->rows().viewportRowsForFileId (fileId))
        {
            fileTable.repaintRow (row);
            shown = true;
        }
        if (fileId == browseSource.get().selectedFileId)
            context.model.selection().rowChanged();
    }
    // No changed file had a row in the viewport, so the whole table repaints once instead.
    if (! shown)
        fileTable.repaint();
    // The loaded rows already show the new types, so the reload that the next library change would
    // bring is skipped.
    list.skipNextListRefresh();
    context.commands.perform (command::CollectionUserDataChanged {});
}
} // namespace quillo::ui
