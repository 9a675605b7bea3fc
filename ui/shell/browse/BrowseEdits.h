#pragma once

#include "ui/browse/SettledEdits.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class BrowseQueryService;

namespace LibraryBrowse
{
struct BrowseRow;
}

namespace quillo::ui
{
class AuditionPort;
class BrowseSource;
class FileTableModel;
class LibraryPort;
struct WindowContext;

// The edits the window writes to library files: the pitch offsets, comments and ratings
// of the list's cells, the rating keys, the inspector and the grid, and the types of the
// Type menu. A value the library has not confirmed stays on the loaded rows and on rows
// that arrive later; a confirmed one until a list pass asked for after it delivers.
//
// Threads: message thread. The library's answers arrive on the message loop; the
// window's teardown empties them before the edits go.
class BrowseEdits
{
public:
    // What the edits ask of the browse list; all called on the message thread.
    struct List
    {
        // The table shows the loaded rows again.
        std::function<void()> showRows;
        // The list's rows afresh, for a search that may match an edit.
        std::function<void()> refreshFiles;
        // The newest list pass asked for in the active tab.
        std::function<int()> listGeneration;
        // A type edit shows in place: the next library change does not reload the list.
        std::function<void()> skipNextListRefresh;
    };

    // The edits work on the list the browse source shows; the query service outlives them.
    BrowseEdits (WindowContext& context, BrowseSource& browseSource, BrowseQueryService& queryService, List list);

    // The library's answers to the writes below.
    void wireLibraryEditCallbacks();

    // A cell's octave or semitone step: the loaded rows and the open roll show it at once, a playing file restarts with it.
    void onOffsetChanged (bool octave, juce::int64 fileId, int value);
    // A refused offset write: the rows show the stored value again.
    void restoreStoredOffset (bool octave, juce::int64 fileId);
    // A Comments cell's text (clipped to the cell's limit); a closing window only stores it.
    void onDescriptionEdited (juce::int64 fileId, const juce::String& text);
    // Stores the comment and shows it until the library confirms it.
    void writeDescription (juce::int64 fileId, const juce::String& text);
    void applyDescriptionLocally (juce::int64 fileId, const juce::String& text);
    void onRatingEdited (juce::int64 fileId, int rating);
    // The rating keys: every file at once.
    void rateFiles (const std::vector<std::int64_t>& fileIds, int rating);
    // Every visible place that shows the file's rating.
    void applyRatingVisual (juce::int64 fileId, int rating);

    // Set while a type write runs; the library's types-changed answer takes it.
    bool isTypeWritePending() const noexcept { return typeWritePending; }
    void setTypeWritePending (bool pending) noexcept { typeWritePending = pending; }

    // The unconfirmed and settled values laid over a row as it arrives.
    void applyPendingOverlaysToRow (LibraryBrowse::BrowseRow& row) const;
    // applyPendingOverlaysToRow while any edit is unconfirmed, else empty.
    std::function<void (LibraryBrowse::BrowseRow&)> pendingOverlay() const;
    // A pass of the active tab delivers: edits confirmed before it was asked for are in it.
    void passDelivered (int generation) { settledEdits.dropConfirmedBefore (generation); }
    // A fresh list reads the types the library stored.
    void clearPendingTypes() { pendingTypes.clear(); }

    const std::map<juce::int64, int>& getPendingRatings() const noexcept { return pendingRatings; }
    const std::map<juce::int64, juce::String>& getPendingDescriptions() const noexcept { return pendingDescriptions; }
    const std::map<juce::int64, juce::String>& getPendingTypes() const noexcept { return pendingTypes; }
    bool hasPendingRating (juce::int64 fileId) const { return pendingRatings.count (fileId) != 0; }
    bool hasPendingDescription (juce::int64 fileId) const { return pendingDescriptions.count (fileId) != 0; }

private:
    // The rating the library took: the cached id lists go, the rating shows until confirmed.
    void ratingStored (const std::vector<std::int64_t>& fileIds, int rating);
    void onFileTypesChanged (const std::vector<std::pair<std::int64_t, juce::String>>& stored);
    // Every loaded row of the file takes the edit; gives the file's rows on screen, repainted.
    std::vector<int> showOnLoadedRows (FileTableModel& model, juce::int64 fileId, const std::function<void (LibraryBrowse::BrowseRow&)>& edit);

    LibraryPort& library;
    AuditionPort& audition;
    WindowContext& context;
    BrowseSource& browseSource;
    BrowseQueryService& queryService;
    List list;
    std::map<juce::int64, int> pendingRatings;
    std::map<juce::int64, juce::String> pendingDescriptions;
    std::map<juce::int64, juce::String> pendingTypes;
    SettledEdits settledEdits;
    bool typeWritePending = false;

    JUCE_DECLARE_NON_COPYABLE (BrowseEdits)
};
} // namespace quillo::ui
