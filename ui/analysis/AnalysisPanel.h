#pragma once

#include "core/analysis/FileAnalysis.h"
#include "core/midi/ChordSegment.h"
#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "library/records/SuggestionRecord.h"
#include "ui/analysis/AnalysisExport.h"
#include "ui/analysis/AnalysisJob.h"
#include "ui/analysis/AnalysisPanelModel.h"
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
// back as a posted answer and is dropped once the panel is gone or the request is
// stale. What it shows and waits for lives in AnalysisPanelModel; the panel draws
// it and forwards input. Message thread only, except the job.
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

    // Answers are dropped once the window starts closing (its lifetime token) or the panel goes.
    QuilloAnalysisPanel (AuditionPort& audition, LibraryPort& library, QuilloSettings& settings, ::NotePatternCache& patternCache,
                         WindowWorkers& workers, WindowWorkers::Flag windowLifetime);
    ~QuilloAnalysisPanel() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void setFile (const LibraryBrowse::FileRecord& record);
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
    std::vector<MetaGroup> buildMetaGroups() const { return analysisMetaGroups (model.getReport()); }
    // The analysis as text to the clipboard, or with toFile to a file in Downloads.
    void exportAnalysis (bool toFile);
    // The clock of the export's file name; tests fix it.
    std::function<juce::Time()> clock = [] { return juce::Time::getCurrentTime(); };

    void paintCard (juce::Graphics&, juce::Rectangle<int> area, const juce::String& label, const juce::String& value,
                    const juce::String& subLine) const;
    void paintPlaceholder (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text) const;
    // What the Overview and Groove sub-tabs show in place of their content; empty once a valid result is held.
    juce::String contentPlaceholder() const;

    std::function<void()> onPlayToggle;
    std::function<void (double, double)> onLoopChanged;
    std::function<void()> onLoopReset;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor)> onOpenDetail;
    std::function<void (juce::int64)> onShowInBrowser;
    LoopRegionStore* loopRegions = nullptr;

    static const char* chipName (int index);

    AnalysisPanelModel& getModel() noexcept { return model; }
    const AnalysisPanelModel& getModel() const noexcept { return model; }

    // The parts as shown now.
    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    GrooveProfileStrip& getGrooveStrip() noexcept { return grooveStrip; }
    const std::array<juce::Rectangle<int>, 3>& getTabAreas() const noexcept { return tabAreas; }
    const std::array<juce::Rectangle<int>, 3>& getChipAreas() const noexcept { return chipAreas; }
    juce::Rectangle<int> getCopyButtonArea() const noexcept { return copyButtonArea; }
    juce::Rectangle<int> getGrooveStripArea() const noexcept { return grooveStripArea; }
    const std::vector<std::unique_ptr<SimilarFileRow>>& getSimilarRows() const noexcept { return similarRows; }
    const std::array<juce::Rectangle<int>, 5>& getSimilarChipBounds() const noexcept { return similarChipBounds; }
    SimilarContent& getSimilarContent() noexcept { return *similarContent; }
    SimilarViewport& getSimilarViewport() noexcept { return *similarViewport; }
    // The lanes the analysis and the similar search run on.
    quillo::ui::WindowWorkers::Lane& getAnalysisLane() noexcept { return analysisPool; }
    quillo::ui::WindowWorkers::Lane& getSimilarLane() noexcept { return similarPool; }

private:
    AuditionPort& audition;
    LibraryPort& library;
    QuilloSettings& settings;
    ::NotePatternCache& patternCache;
    const WindowWorkers::Flag windowLifetime;
    AnalysisPanelModel model;
    NoteThumbnailComponent thumbnail;
    GrooveProfileStrip grooveStrip;
    int hoveredChip = -1;
    std::array<juce::Rectangle<int>, 3> chipAreas;
    juce::Rectangle<int> copyButtonArea;
    bool copyHovered = false;
    StyledButton helpButton { "?", StyledButton::Quiet };
    HelpCardOverlay helpCard;
    juce::Rectangle<int> titleArea, tabStripArea, contentArea, grooveStripArea;
    std::array<juce::Rectangle<int>, 3> tabAreas;
    int hoveredTab = -1;
    quillo::ui::WindowWorkers::Lane analysisPool;
    PanelJobGuard guard;

    // Similar files.
    quillo::ui::WindowWorkers::Lane similarPool;
    std::shared_ptr<std::atomic<bool>> similarCancelFlag;
    std::vector<std::unique_ptr<SimilarFileRow>> similarRows;
    SimilarFileRow* playingSimilarRow = nullptr;
    int hoveredSimilarChip = -1;
    std::array<juce::Rectangle<int>, 5> similarChipBounds;
    std::array<juce::Rectangle<int>, 4> headingBounds; // duplicates, similar row, their column headers
    std::unique_ptr<SimilarContent> similarContent;
    std::unique_ptr<SimilarViewport> similarViewport;

    void resetSimilar();
    void acceptSimilarResult (std::vector<LibraryBrowse::SuggestionRecord> duplicates,
                              std::vector<LibraryBrowse::SuggestionRecord> similar);
    void clearSimilarHover();
    void acceptResult (AnalysisOutcome outcome);
    void applyStoredLoopRegion();
    void updateGrooveStrip();
    double snapFraction (double fraction) const;
    void selectSubtab (int tab);
    void paintOverview (juce::Graphics&, juce::Rectangle<int> area);
    void paintGroove (juce::Graphics&, juce::Rectangle<int> area);
    void paintMetaGroup (juce::Graphics&, juce::Rectangle<int> area, const MetaGroup& group, int labelWidth,
                         bool hideMissing) const;
    juce::String currentTooltipAt (juce::Point<int> p) const;

    juce::Component::SafePointer<juce::Component> focusBeforeHelp;
};
} // namespace quillo::ui
