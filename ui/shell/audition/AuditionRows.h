#pragma once

#include "ui/session/WindowEvents.h"

#include <juce_core/juce_core.h>

namespace quillo::ui
{
class AuditionView;
class BrowseSource;
class FileTableBox;
class FileTableModel;

// The file list's share of the audition: the playing, the armed and the playhead rows
// and the pattern column's title follow the window's view of the audition. Each row is
// repainted only when its mark moved, except the rows of the playing and the waiting
// file, whose playhead and blink move.
//
// Threads: message thread.
class AuditionRows
{
public:
    // The rows are the browse source's shown list and table.
    AuditionRows (AuditionView& view, const BrowseSource& shown);

    // Once every view followed a new playing row, the list repaints.
    void repaintWhenPlayingRowMoved();

private:
    void showPlayingRow();
    void showPlayhead();
    void showPatternTitle();

    FileTableModel* listModel() const noexcept;
    FileTableBox* fileTable() const noexcept;

    AuditionView& view;
    const BrowseSource& source;
    juce::int64 lastPlayingRowId = -1;
    juce::int64 lastPlayheadFileId = -1;
    juce::int64 lastPendingRowId = -1;
    bool lastRawPatternTitle = false;
    bool playingRowMoved = false;
    WindowEventSubscription subscription;
};
} // namespace quillo::ui
