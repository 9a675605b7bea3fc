#pragma once

#include "master/audition/AuditionStateReport.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/WindowEvents.h"
#include "ui/shell/audition/AuditionRows.h"
#include "ui/shell/audition/TransportStartArm.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

enum class AuditionLaunchMode : int32_t;
struct TransformChain;

namespace quillo::ui
{
class AuditionView;
class FileSelection;
class FileTableBox;
class FileTableModel;
class LoopRegionStore;
class SelectedFileModel;
struct WindowContext;

// The audition of library files from the window: starts, stops and seeks from the
// list, the inspector and the drum map, the restarts after a tool change, the loop
// region a file plays, the transform generation, and the window's view of it (the
// model's AuditionView, which the playing row, the inspector's play state and tempo,
// the playheads and the tool pills follow), the start and realign log lines and the
// now-playing fields.
//
// Threads: message thread.
class LibraryAudition
{
public:
    using State = quillo::master::AuditionStateReport::AuditionState;


    struct NowPlaying
    {
        bool active = false, pending = false, receiverResolved = false;
        juce::int64 id = -1;
        juce::String name;
    };

    // Does the audition's verbs for the other areas from here on.
    LibraryAudition (WindowContext& context, const FileSelection& selection, AuditionView& view);

    //==== Starts, stops and seeks of library files; each reads the audition state afresh ====
    void startOrStopAudition (juce::int64 fileId);
    void startAudition (juce::int64 fileId, AuditionLaunchMode mode);
    // A click at a fraction of the file's thumbnail axis.
    void seekAudition (juce::int64 fileId, double position);
    // The auto-play of a newly selected file, else the transport-start arm follows it.
    void autoPlaySelection (juce::int64 fileId);
    void stopAuditionForDragIfNeeded();
    // A pick on the map stops the file when it sounds, is armed or about to start, else
    // selects it and plays it at once: a pick is never held for the host's grid.
    void pickFromGalaxy (juce::int64 fileId);
    // Synchronised to the next beat or bar when the host grid allows it, else at once.
    AuditionLaunchMode browserLaunchMode() const;

    // The running audition is this window's file, the drum-map preview kept as it is.
    void auditionOwned (juce::int64 fileId);
    // A running browser preview moves to the output just chosen.
    void republishForOutputChange();

    // The tool settings plus the selected file's stored shift: every audition, drag and export uses it.
    TransformChain activeTransform() const;

    //==== The drum map's two auditions of the selected file ====================
    void playOrStopDrumMapAudition (bool mapped);
    void seekDrumMapAudition (juce::int64 fileId, double position, bool mapped);
    // The drum mapping alone while the drum map's mapped preview of the selected file plays, else the window's chain.
    TransformChain mappedPreviewTransform() const;
    TransformChain drumMapOnlyTransform() const;

    //==== Tool changes =========================================================
    // The running library audition restarts in place through the new chain; a groove or
    // drum-map change runs the same.
    void reAuditionAfterKeyShiftChange();
    void reAuditionAfterChordFitChange();
    // The pattern column's title and the pills that mirror every tool switch.
    void syncInspectorTransforms();
    // The chain changed: the transform generation and the selected file's preview revision rise.
    void transformChanged();

    //==== Loop regions =========================================================
    // The loop region a library file's audition plays: the selected file's, else the stored one.
    AuditionPort::LoopRegion storedLoopRegionFor (juce::int64 fileId) const;
    void applyLoopRegionForAudition (juce::int64 libraryId);
    // Loops of a file other than the selected one (a grid cell's, an earlier selection's).
    void applyLoopChangedForFile (juce::int64 fileId, const juce::String& path, double start, double end);
    void applyLoopResetForFile (juce::int64 fileId, const juce::String& path);

    //==== The views that follow the audition ===================================
    void updateAuditionUi();
    void updatePlayhead();
    // The tempo the audition plays at, by the processor's rule.
    double effectiveAuditionTempo() const;

    juce::int64 getCurrentAuditionFileId() const noexcept;
    bool isDrumMapPreviewAudition() const noexcept;
    int getTransformChangeCounter() const noexcept { return transformChangeCounter; }
    const NowPlaying& getNowPlaying() const noexcept { return nowPlaying; }
    juce::int64 getPlayingRowId() const noexcept;
    // The window's view of the audition this writes; the views follow its changes.
    AuditionView& getView() noexcept { return view; }
    // A stopped host's next start plays the staged selection; a new start drops the arm.
    TransportStartStaging& getTransportStart() noexcept { return transportStart; }

    // The playheads follow the audition on every tick of the poll; the arm and the views on every slow tick.
    void followPoll (WindowEvents& events);

private:
    void handleCommands();
    void restartLibraryAudition (juce::int64 fileId, const TransformChain& chain, double position);
    void handOverLoopRegion (juce::int64 fileId);
    void refreshOtherFileLoopPanels();
    void logAuditionStart (const State& state);
    void followRemoteAudition (juce::int64 remoteId);
    void updateNowPlaying (const State& state);

    WindowContext& context;
    const FileSelection& selection;
    AuditionView& view;
    // The list's marks follow the view first, before every other view.
    AuditionRows rows;
    TransportStartStaging transportStart { context, selection, [this] { return activeTransform(); } };

    // The file last started by selecting it; a synchronised seek reads it and sets it back to 0.
    juce::int64 lastAutoPlayedFileId = 0;
    // Raised by every tool change, read by the previews.
    int transformChangeCounter = 0;
    // Advanced by every Original or Mapping press of the drum map, never by a seek.
    int auditionRequestCounter = 0;

    bool lastStartActive = false;
    juce::int64 lastStartId = -1;
    juce::String lastStartPath;
    int lastRealignCount = 0;
    juce::int64 lastFollowedRemoteId = -1;
    NowPlaying nowPlaying;
    std::vector<WindowEventSubscription> pollSubscriptions;
    // Declared last: the handlers go before what they use.
    std::vector<WindowEventSubscription> commandHandlers;

    JUCE_DECLARE_NON_COPYABLE (LibraryAudition)
};
} // namespace quillo::ui
