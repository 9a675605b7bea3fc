#pragma once

#include "core/analysis/FileAnalysis.h"
#include "core/midi/ChordSegment.h"
#include "core/midi/NotePattern.h"
#include "library/db/QuilloDatabase.h"
#include "ui/analysis/AnalysisJob.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/notes/ThumbLoopAccessor.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QuilloMasterProcessor;
class QuilloSettings;
class NotePatternCache;

namespace quillo::ui
{
class LoopRegionStore;

// The drawer's "Analysis" tool: the selected file's notes with chord frames and
// three sub-tabs (overview, groove, similar files). The analysis runs on the
// panel's one-thread pool while the panel is the active tab; its result comes
// back through callAsync and is dropped once the panel is gone or the request is
// stale. Message thread only, except the job.
class QuilloAnalysisPanel : public juce::Component, public juce::SettableTooltipClient
{
public:
    QuilloAnalysisPanel (QuilloMasterProcessor& processor, QuilloSettings& settings, ::NotePatternCache& patternCache);
    ~QuilloAnalysisPanel() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void setFile (const QuilloDatabase::FileRecord& record);
    void setActiveTab (bool active);
    void applyLoopRegion();
    void updateGutter();
    // The window's playhead poll: whether the running audition is this panel's file.
    void setPlaying (bool nowPlaying);
    void maybeDispatch();
    void maybeDispatchSimilar();
    juce::String tempoValueText() const;
    void applyChips();

    void paintCard (juce::Graphics&, juce::Rectangle<int> area, const juce::String& label, const juce::String& value,
                    const juce::String& subLine) const;
    void paintPlaceholder (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text) const;

    std::function<void()> onPlayToggle;
    std::function<void (double, double)> onLoopChanged;
    std::function<void()> onLoopReset;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor)> onOpenDetail;
    std::function<void (juce::int64)> onShowInBrowser;
    LoopRegionStore* loopRegions = nullptr;

    QuilloMasterProcessor& processor;
    QuilloSettings& settings;
    ::NotePatternCache& patternCache;
    NoteThumbnailComponent thumbnail;
    int activeSubtab = 0;
    bool showChordFrames = true, colourByTrack = true, highlightOutOfScale = false;
    int hoveredChip = -1;
    std::array<juce::Rectangle<int>, 3> chipAreas;
    juce::Rectangle<int> copyButtonArea;
    bool copyHovered = false;
    bool showCopied = false;
    StyledButton helpButton { "?", StyledButton::Quiet };
    HelpCardOverlay helpCard;
    juce::Rectangle<int> titleArea, tabStripArea, contentArea, grooveStripArea;
    std::array<juce::Rectangle<int>, 3> tabAreas;
    int hoveredTab = -1;
    juce::ThreadPool analysisPool { 1 };
    int analysisGeneration = 0;
    PanelJobGuard guard;
    QuilloDatabase::FileRecord fileRecord;
    bool hasFile = false;
    bool isActive = false;
    FileAnalysis::AnalysisReport report;
    bool analysisValid = false;
    bool analysisPending = false;
    bool analysisAttempted = false;
    bool playing = false;
    juce::String requestKey;
    NotePattern pattern;
    bool hasNoteList = false; // the pattern came from a result
    std::vector<ChordSegment> chordSegments;

private:
    void acceptResult (AnalysisOutcome outcome);
    void applyStoredLoopRegion();
    void updateGrooveStrip();
    double snapFraction (double fraction) const;
    bool noteListHasNotes() const { return hasNoteList && ! pattern.notes.empty(); }
    void selectSubtab (int tab);
    void paintOverview (juce::Graphics&, juce::Rectangle<int> area);
    void paintGroove (juce::Graphics&, juce::Rectangle<int> area);
    juce::String currentTooltipAt (juce::Point<int> p) const;

    juce::Component* focusBeforeHelp = nullptr;
};
} // namespace quillo::ui
