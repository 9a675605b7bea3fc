#pragma once

#include "core/analysis/FileAnalysis.h"
#include "core/midi/ChordSegment.h"
#include "core/midi/NotePattern.h"
#include "library/db/QuilloDatabase.h"
#include "ui/analysis/AnalysisExport.h"
#include "ui/analysis/AnalysisJob.h"
#include "ui/notes/GrooveProfileStrip.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QuilloSettings;
class NotePatternCache;

namespace quillo::ui
{
class AuditionPort;
class LibraryPort;
class LoopRegionStore;

// The drawer's "Analysis" tool: the selected file's notes with chord frames and
// three sub-tabs (overview, groove, similar files). The analysis runs on the
// panel's one-thread pool while the panel is the active tab; its result comes
// back through callAsync and is dropped once the panel is gone or the request is
// stale. Message thread only, except the job.
class QuilloAnalysisPanel : public juce::Component, public juce::SettableTooltipClient
{
public:
    class SimilarFileRow;
    class SimilarContent;
    class SimilarViewport;
    struct SimilarColumns
    {
        juce::Rectangle<int> play, preview, name, match, keyBpm, showInBrowser, finder;
    };

    QuilloAnalysisPanel (AuditionPort& audition, LibraryPort& library, QuilloSettings& settings, ::NotePatternCache& patternCache);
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
    void layoutSimilarContent();
    void rebuildSimilarRows();
    SimilarColumns similarRowColumns (juce::Rectangle<int> row, bool isDuplicate) const;
    void paintColumnHeader (juce::Graphics&, juce::Rectangle<int> area, bool isDuplicate) const;
    // The window's playhead poll: the library file the browser audition plays (-1 none).
    void updateSimilarPlayback (juce::int64 playingId, float position, double axis);
    // The pattern cache finished an extraction: previews take what is ready.
    void refreshSimilarPreviews();
    juce::String tempoValueText() const;
    void applyChips();
    using MetaRow = AnalysisMetaRow;
    using MetaGroup = AnalysisMetaGroup;
    std::vector<MetaGroup> buildMetaGroups() const { return analysisMetaGroups (report); }
    // The analysis as text to the clipboard, or with toFile to a file in Downloads.
    void exportAnalysis (bool toFile);
    // The clock of the export's file name; tests fix it.
    std::function<juce::Time()> clock = [] { return juce::Time::getCurrentTime(); };

    void paintCard (juce::Graphics&, juce::Rectangle<int> area, const juce::String& label, const juce::String& value,
                    const juce::String& subLine) const;
    void paintPlaceholder (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text) const;

    std::function<void()> onPlayToggle;
    std::function<void (double, double)> onLoopChanged;
    std::function<void()> onLoopReset;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor)> onOpenDetail;
    std::function<void (juce::int64)> onShowInBrowser;
    LoopRegionStore* loopRegions = nullptr;

    AuditionPort& audition;
    LibraryPort& library;
    QuilloSettings& settings;
    ::NotePatternCache& patternCache;
    NoteThumbnailComponent thumbnail;
    GrooveProfileStrip grooveStrip;
    int activeSubtab = 0;
    bool showChordFrames = true, colourByTrack = true, highlightOutOfScale = false;
    int hoveredChip = -1;
    std::array<juce::Rectangle<int>, 3> chipAreas;
    // False while the chips need the title's room; the drawer's tab names the panel then.
    bool titleShown = true;
    static const char* chipName (int index);
    juce::Rectangle<int> copyButtonArea;
    bool copyHovered = false;
    bool showCopied = false;
    StyledButton helpButton { "?", StyledButton::Quiet };
    HelpCardOverlay helpCard;
    juce::Rectangle<int> titleArea, tabStripArea, contentArea, grooveStripArea;
    std::array<juce::Rectangle<int>, 3> tabAreas;
    int hoveredTab = -1;
    quillo::ui::WindowWorkers::Lane analysisPool { 1 };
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

    // Similar files.
    quillo::ui::WindowWorkers::Lane similarPool { 1 };
    int similarGeneration = 0;
    std::shared_ptr<std::atomic<bool>> similarCancelFlag;
    juce::String similarKey;
    bool similarLoading = false;
    bool similarLoaded = false;
    std::vector<QuilloDatabase::SuggestionRecord> duplicateRecords, similarRecords;
    std::vector<std::unique_ptr<SimilarFileRow>> similarRows;
    SimilarFileRow* playingSimilarRow = nullptr;
    juce::int64 playingFileId = -1;
    int similarityMode = 0;
    int hoveredSimilarChip = -1;
    std::array<juce::Rectangle<int>, 5> similarChipBounds;
    std::array<juce::Rectangle<int>, 4> headingBounds; // duplicates, similar row, their column headers
    std::unique_ptr<SimilarContent> similarContent;
    std::unique_ptr<SimilarViewport> similarViewport;

private:
    void resetSimilar();
    void acceptSimilarResult (std::vector<QuilloDatabase::SuggestionRecord> duplicates,
                              std::vector<QuilloDatabase::SuggestionRecord> similar);
    void clearSimilarHover();
    void acceptResult (AnalysisOutcome outcome);
    void applyStoredLoopRegion();
    void updateGrooveStrip();
    double snapFraction (double fraction) const;
    bool noteListHasNotes() const { return hasNoteList && ! pattern.notes.empty(); }
    void selectSubtab (int tab);
    void paintOverview (juce::Graphics&, juce::Rectangle<int> area);
    void paintGroove (juce::Graphics&, juce::Rectangle<int> area);
    void paintMetaGroup (juce::Graphics&, juce::Rectangle<int> area, const MetaGroup& group, int labelWidth,
                         bool hideMissing) const;
    juce::String currentTooltipAt (juce::Point<int> p) const;

    juce::Component::SafePointer<juce::Component> focusBeforeHelp;
};
} // namespace quillo::ui
