#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "core/audition/TransformChain.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/WindowSession.h"

// The tool panels' auditions through the window: the drum map's two previews of the
// selected file (the file untouched, and the mapping alone), and the restarts after a
// drum map or groove change.

void QuilloBrowseEditor::reAuditionAfterDrumMapChange()
{
    // The same restart as any other tool change: the chain follows the running preview.
    reAuditionAfterKeyShiftChange();
}

void QuilloBrowseEditor::reAuditionAfterGrooveChange()
{
    // The same restart as the other tool changes, which keeps the mapped preview drum-map-only.
    reAuditionAfterKeyShiftChange();
}

void QuilloBrowseEditor::playOrStopDrumMapAudition (bool mapped)
{
    const auto id = live.selectedFileId;
    if (id < 0)
        return;
    auto& audition = session->audition();
    const auto state = audition.getAuditionState();
    const bool playing = mapped ? state.playing && state.dbId == id && drumMapOnlyAudition
                                : (state.playing || state.fileDbId > 0) && state.namesFile (id) && ! drumMapOnlyAudition;
    if (playing)
    {
        drumMapOnlyAudition = false;
        currentAuditionFileId = -1;
        audition.stopAudition();
    }
    else
    {
        audition.clearTransportStartArm();
        drumMapOnlyAudition = mapped;
        currentAuditionFileId = id;
        // The original plays untouched; the mapping through the drum map alone.
        const auto chain = mapped ? drumMapOnlyTransform() : TransformChain {};
        audition.publishLibraryAudition (id, chain, 0.0, ! mapped, AuditionLaunchMode::Immediate, true, true, false);
        applyLoopRegionForAudition (id);
    }
    updateAuditionUi();
    updatePlayhead();
}

void QuilloBrowseEditor::seekDrumMapAudition (juce::int64 fileId, double position, bool mapped)
{
    if (fileId <= 0)
        return;
    auto& audition = session->audition();
    const auto state = audition.getAuditionState();
    const bool thisPlaying = (state.playing || state.fileDbId > 0) && state.namesFile (fileId) && drumMapOnlyAudition == mapped;
    QuilloLog::write ("DrumMap seek: version=" + juce::String (mapped ? "mapped" : "original") + " norm=" + juce::String (position, 3)
                      + " playing=" + (thisPlaying ? "1" : "0") + " forceDrumMap=" + (drumMapOnlyAudition ? "1" : "0"));
    const auto mode = browserLaunchMode();
    if (mode != AuditionLaunchMode::Immediate)
    {
        if (! thisPlaying && ! (bool) settings.getValue ("autoPlayEnabled", false))
            return;
        currentAuditionFileId = fileId;
        const auto chain = mapped ? (drumMapOnlyAudition ? drumMapOnlyTransform() : activeTransform()) : TransformChain {};
        audition.publishLibraryAudition (fileId, chain, position, ! mapped, mode, true, true, false);
        drumMapOnlyAudition = mapped;
        applyLoopRegionForAudition (fileId);
        updateAuditionUi();
        updatePlayhead();
        return;
    }
    if (! thisPlaying)
        return; // a click on a silent thumbnail does not start it
    audition.seekToNorm (position);
    session->library().trackPlayback (fileId);
    updateAuditionUi();
    updatePlayhead();
}
