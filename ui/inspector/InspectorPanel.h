#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/InspectorModel.h"
#include "ui/inspector/InspectorWidgets.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/PillToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class NotePatternCache;

namespace quillo::ui
{
// The window's panel for the one file selected in the browser: it draws an
// InspectorModel (the record, rating and comment, the pitch range, the audition, the
// speed and tempo) with the thumbnail through the window's chain, and hands input to
// it. The window owns one and sets its callbacks.
//
// Threads: message thread, except the pitch-range job, which runs on rangePool with
// copies of what it needs; its reply comes back through the message loop and is
// dropped once destroyedFlag is set, or when a newer request or another file took over.
class InspectorPanel : public juce::Component, public juce::TooltipClient
{
public:
    using FileRecord = LibraryBrowse::FileRecord;

    using SpeedCycleChip = quillo::ui::SpeedCycleChip;
    using MidiLearnIconButton = quillo::ui::MidiLearnIconButton;

    static constexpr int maxCommentLength = InspectorModel::maxCommentLength;
    static constexpr int minThumbnailWidth = 330;

    // Answers are dropped once the window starts closing (its lifetime token) or the panel goes.
    InspectorPanel (WindowWorkers& workers, WindowWorkers::Flag windowLifetime);
    ~InspectorPanel() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;
    // The tooltip for a point in panel coordinates.
    juce::String tooltipAt (juce::Point<int> position) const;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String transformPillTooltip (int index) const;
    void handleTransformToggleClick (int index, bool animate);

    void setFile (const FileRecord& newRecord, int newRating, juce::int64 newFileStamp);
    // Nothing selected: saves a pending comment first, then shows the empty state.
    void clearFile();
    void setNotesText (const juce::String& text);
    void saveNotes();
    void setCollapsed (bool shouldCollapse);
    juce::String buildCollapsedMetaString() const { return state.collapsedMetaText(); }
    void hideDetailedChildren();
    void recomputeRange();
    void layoutControls();
    InspectorLayout::Expanded computeExpandedLayout() const;
    InspectorLayout::Collapsed computeCollapsedSummaryRects() const;
    InspectorLayout::TitleRow splitTitleRow (juce::Rectangle<int> row) const;
    void updateGutterButtons();
    // The gutter's expand button: the thumbnail's pattern, else the cache's ready one.
    void openDetail();
    void updateHover (juce::Point<int> position);
    void applyBpmClearHint();
    void setEffectiveBpm (double bpm);
    void setCustomActive (bool custom);
    // The field is narrowed for the "FILE" tag while the file's own tempo plays.
    bool fileTagShown() const { return state.fileTagShown(); }
    // The key that decides whether the range must be read again.
    juce::String rangeKey() const;
    // Whether the thumbnail's loop is being dragged right now.
    bool isDraggingLoop() const noexcept { return thumbnail.getModel().isLoopGestureActive(); }
    // Pops the five speeds up at the chip, the current one ticked.
    void showSpeedMenu();
    // Takes the model's speed: the chip's label and look, onSpeedChanged, the layout.
    void applySpeed();
    // The audition as the panel shows it: the gutter's play button and the summary's disc.
    void showAuditionPlaying (bool playing);
    void showWaitingForLaunch (bool waiting);
    void setRating (int stars);
    void setKeyShiftBadge (const juce::String& badge) { state.setKeyShiftBadge (badge); }
    void setBpmFieldShown (bool shown) { state.setBpmFieldShown (shown); }
    // The tempo's source when none is typed (0 the host, 1 the file, 2 a fixed 120); true when that changed.
    bool setTempoHint (int source, bool known = true) { return state.setTempoHint (source, known); }
    void setPatternCache (::NotePatternCache* cache) noexcept { patternCache = cache; }

    //==== What the panel shows ===================================================
    InspectorModel& model() noexcept { return state; }
    const InspectorModel& model() const noexcept { return state; }
    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    const NoteThumbnailComponent& getThumbnail() const noexcept { return thumbnail; }
    juce::TextEditor& getNotesEditor() noexcept { return notesEditor; }
    juce::Label& getBpmField() noexcept { return bpmField; }
    SpeedCycleChip& getSpeedChip() noexcept { return speedChip; }
    const SpeedCycleChip& getSpeedChip() const noexcept { return speedChip; }
    MidiLearnIconButton& getMidiLearnButton() noexcept { return midiLearnButton; }
    PillToggle& getAutoPlayToggle() noexcept { return autoPlayToggle; }
    PillToggle& getDrumMapToggle() noexcept { return drumMapToggle; }
    PillToggle& getGrooveToggle() noexcept { return grooveToggle; }
    PillToggle& getChordFitToggle() noexcept { return chordFitToggle; }
    PillToggle& getKeyShiftToggle() noexcept { return keyShiftToggle; }
    int getHoveredPill() const noexcept { return hoveredPill; }
    bool isRevealRowHovered() const noexcept { return revealRowHover; }
    bool isPlayDiscPressed() const noexcept { return collapsedPlayPressed; }
    // Range reads still queued or running.
    int pendingRangeReads() const { return rangePool.getNumJobs(); }
    // Waits for the range read under way and takes no more (the window's unload).
    void stopRangeReads() { rangePool.stop (-1); }

    std::function<void()> onPlayToggle;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor)> onOpenDetail;
    std::function<void (double)> onSeek;
    std::function<void (juce::int64, int)> onRatingChanged;
    std::function<void (juce::int64, const juce::String&)> onNotesChanged;
    std::function<void (double, double)> onLoopChanged;
    std::function<void()> onLoopReset;
    std::function<double (double)> snapPosition;
    std::function<TransformChain()> transformProvider;
    std::function<int()> revisionProvider;
    std::function<void()> onDragFile;
    std::function<void (bool)> onAutoplayChanged, onDrumMapToggled, onGrooveToggled, onChordFitToggled, onKeyShiftToggled;
    std::function<void (double)> onSpeedChanged;
    std::function<void (juce::Rectangle<int>)> onOpenMidiLearn;
    std::function<void (double)> onBpmEdited;

private:
    // Key Shift, Chord Fit, Groove, Drum Map.
    const PillToggle& transformToggle (int index) const;
    struct RangeReply
    {
        int generation = 0;
        juce::String key;
        juce::String rangeText;
        juce::int64 recordId = 0;
        bool transformed = false;
        std::optional<NotePattern> pattern;
    };
    void applyRangeReply (RangeReply reply);
    bool anyTransformToggleOn() const;
    void resetHover();
    // The Autoplay pill shows only its icon where the layout gives it an icon's room.
    void showAutoPlayCompact (bool compact);
    int starHoverShown() const noexcept { return hoveredStar == clickedStar ? -1 : hoveredStar; }

    InspectorModel state;
    ::NotePatternCache* patternCache = nullptr;
    NoteThumbnailComponent thumbnail;
    bool collapsedPlayHover = false, collapsedPlayPressed = false;
    quillo::ui::WindowWorkers::Lane rangePool;
    const WindowWorkers::Flag windowLifetime;
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    PillToggle autoPlayToggle { juce::translate ("Autoplay"), PillToggle::LabelledSwitch };
    PillToggle drumMapToggle { "DrumMap", PillToggle::LabelledSwitch };
    PillToggle grooveToggle { "Groove", PillToggle::LabelledSwitch };
    PillToggle chordFitToggle { "Chord Fit", PillToggle::LabelledSwitch };
    PillToggle keyShiftToggle { "Key Shift", PillToggle::LabelledSwitch };
    juce::TextEditor notesEditor;
    SpeedCycleChip speedChip;
    MidiLearnIconButton midiLearnButton;
    juce::Label bpmField;
    int hoveredPill = -1, hoveredStar = -1;
    // The star just clicked: while the pointer stays on it the stars show the rating the
    // click gave, not what another click there would give.
    int clickedStar = -1;
    bool revealRowHover = false;
    bool suppressNotesSave = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InspectorPanel)
};
} // namespace quillo::ui
