#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace quillo::ui
{
// The footer's status line, notice and progress bar, composed from a snapshot of the
// window's state. It holds no window state of its own: the scan phase timing it
// keeps between slow ticks lives in the caller. Message thread only.
struct StatusFooterInputs
{
    struct GridRow
    {
        juce::String label;
        int playingColumn = -1;
        bool playing = false;
        int cellBars = 0; // the playing cell's length
    };
    struct Progress
    {
        bool running = false;
        std::int64_t done = 0, total = 0;
        int phase = 0; // scan: 0 files, 1 galaxy layout, 2 database optimisation
    };

    struct Audition
    {
        bool playing = false, waiting = false;
        juce::String name;
    };
    // Where the preview plays and what of it is reachable.
    struct Output
    {
        bool previewIsReceiver = false, noReceiverSelected = false, receiverOffline = false;
        int connectedReceivers = 0;
        bool noAudioOutput = false; // the Standalone's audio device is not running
    };
    struct List
    {
        bool hasTableModel = false, loadingVisible = false, columnFilterActive = false;
        std::int64_t rows = 0;
        juce::String searchText, statusHint;
    };
    // A missing file's path (empty when none), a shortened cell's note count (below 0
    // when none) and the transient notice.
    struct Notices
    {
        juce::String missingFilePath;
        int cellTruncationNotes = -1;
        juce::String transientNotice;
    };
    // Read only while the mouse is over the window.
    struct Keys
    {
        bool shiftHeld = false, commandHeld = false;
    };

    std::array<GridRow, 4> rows;
    Audition audition;
    Output output;
    Progress scan, backfill, redetect;
    double inspectedBars = 0.0;
    List list;
    Notices notices;
    Keys keys;
    std::uint32_t nowMs = 0;                     // the millisecond counter
};

// Elapsed time and the remaining-time baseline of the running scan phase.
struct ScanPhaseTiming
{
    int phase = -1;
    std::uint32_t phaseStartMs = 0, baselineMs = 0;
    std::int64_t baselineDone = -1;
    void reset() noexcept { *this = {}; }
};

struct StatusFooterText
{
    juce::String left, right;
    double progress = -1.0; // below 0: no bar

    static StatusFooterText compose (const StatusFooterInputs& in, ScanPhaseTiming& timing);
    // 999, 12.3K, 1.2M, with the UI's decimal separator.
    static juce::String compactCount (std::int64_t n);
    // "60 min", "1 h 0 min", "42 s"; empty for 0 or less.
    static juce::String remainingText (std::int64_t secs);
    // True when shown differs from this by text or by a progress move above 0.0001.
    bool differsFrom (const juce::String& shownLeft, const juce::String& shownRight, double shownProgress) const;
};
} // namespace quillo::ui
