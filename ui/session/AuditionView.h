#pragma once

#include "master/audition/AuditionStateReport.h"
#include "ui/session/WindowEvents.h"

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// What of the audition changed; listeners read the new state from the view.
struct AuditionViewChange
{
    enum class What
    {
        owner,      // which file is the window's browser audition
        playingRow, // the playing row, just before the rest of a new state is shown
        shown,      // the play states, the playing row and the tempo
        playhead,   // the playheads (every tick of the poll, and after a start, stop or seek)
        transforms  // the tool switches the pills and titles mirror
    };
    What what = What::shown;
};

// The audition as the window shows it: which library file the window's browser
// audition is, whether it plays, what plays or waits and where its playhead stands,
// the tempo it plays at and the tool switches it plays through. The audition area
// writes it as the processor's audition state moves; the list, the inspector, the
// galaxy, the roll, the drawer and the header read it. Message thread only.
class AuditionView
{
public:
    using State = quillo::master::AuditionStateReport::AuditionState;

    struct Transforms
    {
        bool drumMap = false, chordFit = false, keyShift = false, groove = false;
        juce::String keyShiftBadge;

        bool any() const noexcept { return drumMap || chordFit || keyShift || groove; }
    };

    //==== The window's browser audition ==========================================
    // The library file this window started; -1 after a stop.
    juce::int64 auditionedFileId() const noexcept { return windowFileId; }
    // The drum map's mapped preview of the selected file is what the window plays.
    bool isDrumMapPreview() const noexcept { return drumMapPreview; }
    // The window plays this library file now (-1: none of its own), as the drum map's preview or not.
    void setWindowAudition (juce::int64 fileId, bool isDrumMapPreviewAudition)
    {
        windowFileId = fileId;
        drumMapPreview = isDrumMapPreviewAudition;
        changed.raise (AuditionViewChange { AuditionViewChange::What::owner });
    }
    void setDrumMapPreview (bool isDrumMapPreviewAudition) { setWindowAudition (windowFileId, isDrumMapPreviewAudition); }
    // The window's browser audition is this file (-1: none), the drum-map preview kept as it is.
    void setWindowAuditionFile (juce::int64 fileId) { setWindowAudition (fileId, drumMapPreview); }

    //==== What the views show ====================================================
    // The processor's audition state as the views were last told it.
    const State& state() const noexcept { return shownState; }
    // The file the list, the galaxy and the inspector show playing, as of the last `shown` change; -1 when none.
    juce::int64 playingRowId() const noexcept { return playingRow; }
    // Something plays or is about to start, in the state last told.
    bool sounds() const noexcept { return somethingPlays (shownState); }
    // The file sounding (playing, or about to start) in the state last told; -1 when none.
    juce::int64 soundingFileId() const noexcept { return somethingPlays (shownState) ? shownId (shownState) : (juce::int64) -1; }
    bool playsFile (juce::int64 fileId) const noexcept { return somethingPlays (shownState) && shownId (shownState) == fileId; }
    bool waitsForFile (juce::int64 fileId) const noexcept
    {
        return shownState.launchArmed && shownState.armedDbId >= 0 && shownState.armedDbId == fileId;
    }
    // The tempo the audition plays at.
    double tempo() const noexcept { return shownTempo; }

    void show (const State& state, double tempoPlayed)
    {
        shownState = state;
        playingRow = soundingFileId();
        shownTempo = tempoPlayed;
        // The list marks the playing row before any other view follows.
        changed.raise (AuditionViewChange { AuditionViewChange::What::playingRow });
        changed.raise (AuditionViewChange { AuditionViewChange::What::shown });
    }
    void movePlayhead (const State& state)
    {
        shownState = state;
        changed.raise (AuditionViewChange { AuditionViewChange::What::playhead });
    }

    const Transforms& transforms() const noexcept { return shownTransforms; }
    void setTransforms (Transforms t)
    {
        shownTransforms = std::move (t);
        changed.raise (AuditionViewChange { AuditionViewChange::What::transforms });
    }

    WindowEvent<AuditionViewChange> changed;

private:
    static bool somethingPlays (const State& s) noexcept { return s.playing || s.fileDbId > 0; }
    static juce::int64 shownId (const State& s) noexcept { return s.playing ? s.dbId : s.fileDbId; }

    juce::int64 windowFileId = -1;
    bool drumMapPreview = false;
    State shownState;
    juce::int64 playingRow = -1;
    double shownTempo = 0.0;
    Transforms shownTransforms;
};
} // namespace quillo::ui
