#pragma once

#include "app/settings/QuilloSettings.h"
#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/session/WindowWorkers.h"
#include "ui/session/WindowEvents.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/variations/VariationCard.h"
#include "ui/variations/VariationRequest.h"
#include "ui/variations/VariationsPanelModel.h"
#include "ui/variations/VariationsPanelParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class LoopRegionStore;
}

// The Variations tool: the selected file (or a recycled result) is the source; the
// user picks methods and their parameters, generates variations on the panel's
// worker and auditions, loops, saves, reuses, sends or drags the results. The source,
// the request in flight and the sections live in VariationsPanelModel; the panel
// draws it and holds the chips, parameter boxes and result cards.
//
// Threads: everything runs on the message thread except the jobs of the panel's
// one-thread pool (source pattern, generation, recycled-source pattern), which
// work on values captured when they were added. Their results are posted back
// with a copy of destroyedFlag and the serial they started with, and are
// dropped once the panel is destroyed or the serial has moved on.
class VariationsPanel : public juce::Component
{
public:
    using LocalHeader = VariationsLocalHeader;
    using ComboFontLnF = VariationsComboFontLnF;
    using ParamStripComponent = VariationsParamStrip;
    using AiBadgeComponent = VariationsAiBadge;
    using ResultsContentComponent = VariationResultsContent;
    using DragSelectedButton = VariationsDragSelectedButton;
    using GeneratedCardData = VariationRequest::GeneratedCardData;
    using ViewMode = VariationsPanelModel::ViewMode;

    // What the panel tells the window; set once by whoever places the panel.
    struct Callbacks
    {
        std::function<void (double, double)> onLoopChanged;
        std::function<void()> onLoopReset;
        std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor)> onOpenDetail;
        std::function<void()> onCloseDetail;
        std::function<void()> onStackChanged;
    };

    // Answers are dropped once the window starts closing (its lifetime token) or the panel goes.
    VariationsPanel (quillo::ui::AuditionPort& audition, quillo::ui::GridPort& grid, quillo::ui::LibraryPort& library,
                     QuilloSettings& settings, quillo::ui::WindowWorkers& workers, quillo::ui::WindowWorkers::Flag windowLifetime);
    ~VariationsPanel() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==== Method selection and requests ========================================
    int selectedMethodCount() const;
    int expectedFileCount() const;
    std::vector<juce::String> selectedMirrorTypes() const;
    bool mirrorUsesPitch() const;
    void updateControlState();
    void updateConditionalControlVisibility();
    void updateHeaderSummaries();
    void updateFooterCounts();
    void generate();
    static juce::String motifFormToken (int itemId) { return VariationRequest::motifFormToken (itemId); }
    // The chips that are on, in request order, with the amount and mirror types.
    VariationRequest::Selection selection() const;
    // What a press would send now (the serial left at 0).
    VariationRequest::Request buildRequest() const;

    //==== Results ===============================================================
    void setCards (const std::vector<GeneratedCardData>& records);
    void setViewMode (ViewMode mode);
    void clearCards();
    void saveCard (VariationCard& card);
    void recycleCard (VariationCard& card);
    void sendCardToStack (VariationCard& card);
    void playCard (VariationCard& card);
    void selectAll();
    void saveAll (bool selectedOnly);
    void showHelp();
    juce::StringArray selectedFilesForDrag() const;

    //==== Source ================================================================
    void setFile (const LibraryBrowse::FileRecord& record, const juce::String& classification);
    void scheduleSourcePattern();
    // A source pattern asked for while the panel was hidden is read on the poll's first tick it shows.
    void followPoll (quillo::ui::WindowEvents& events);
    void updateOriginalGutter();
    void stopAudition();
    void applyLoopRegion();
    void toggleSourcePlay();
    juce::File sourceFile() const;
    bool sourceUsable() const;
    // The launch of a browser-side audition by the processor's DAW-sync state.
    AuditionLaunchMode auditionLaunchMode() const;
    // The playhead poll of the editor's timer: moves the playing thumbnail's
    // playhead and ends the playing state once the processor stopped.
    void updatePlayhead();

    //==== Layout ================================================================
    void setMethodsBodyVisible (bool visible);
    // Places (or only measures) the chips and parameter rows; returns the height they need.
    int layoutMethodsFlow (juce::Rectangle<int> area, bool place);
    bool isCompact() const { return getHeight() < 151; }

    void setLoopRegionStore (quillo::ui::LoopRegionStore* store) noexcept { loopRegionStore = store; }
    VariationsPanelModel& getModel() noexcept { return model; }
    const VariationsPanelModel& getModel() const noexcept { return model; }
    Callbacks& callbacks() noexcept { return hooks; }

    // The result cards and the controls a person reaches, as shown now.
    const std::vector<std::unique_ptr<VariationCard>>& getCards() const noexcept { return cards; }
    VariationCard* getPlayingCard() const noexcept { return playingCard; }
    bool isSourcePlaying() const noexcept { return sourcePlaying; }
    LocalHeader& getSourceHeader() noexcept { return sourceHeader; }
    LocalHeader& getMethodsHeader() noexcept { return methodsHeader; }
    NoteThumbnailComponent& getSourceThumbnail() noexcept { return sourceThumbnail; }
    juce::Viewport& getMethodsViewport() noexcept { return methodsViewport; }
    quillo::ui::StyledButton& getGenerateButton() noexcept { return generateButton; }
    const juce::Label& getGenerateInfoLabel() const noexcept { return generateInfoLabel; }
    const juce::Label& getFilesCreatedLabel() const noexcept { return filesCreatedLabel; }
    quillo::ui::StyledButton& getSelectAllButton() noexcept { return selectAllButton; }
    quillo::ui::StyledButton& getSaveSelectedButton() noexcept { return saveSelectedButton; }
    DragSelectedButton& getDragSelectedButton() noexcept { return dragSelectedButton; }
    quillo::ui::HelpCardOverlay& getHelpOverlay() noexcept { return helpOverlay; }
    // The pattern reads and generations queued on the panel's worker.
    int pendingJobs() const { return pool.getNumJobs(); }
    // A method's chip, and the mirror's type chips (pitch, time, both).
    quillo::ui::PillToggle& getChip (VariationRequest::Method method);
    quillo::ui::PillToggle& getMirrorTypeChip (int type);
    const std::array<std::unique_ptr<quillo::ui::StyledButton>, 4>& getAmountButtons() const noexcept { return amountButtons; }
    juce::ComboBox& getShrinkFactorBox() noexcept { return shrinkFactorBox; }
    juce::ComboBox& getMotifFormBox() noexcept { return motifFormBox; }
    juce::ComboBox& getChordTypeBox() noexcept { return chordTypeBox; }
    juce::ComboBox& getChordRhythmBox() noexcept { return chordRhythmBox; }
    juce::ComboBox& getPitchAxisBox() noexcept { return pitchAxisBox; }
    juce::ComboBox& getPitchScaleBox() noexcept { return pitchScaleBox; }
    juce::Slider& getCreativitySlider() noexcept { return creativitySlider; }
    quillo::ui::StyledButton& getHelpButton() noexcept { return helpButton; }
    quillo::ui::StyledButton& getCardsButton() noexcept { return cardsButton; }
    quillo::ui::StyledButton& getListButton() noexcept { return listButton; }
    juce::Viewport& getResultsViewport() noexcept { return resultsViewport; }
    const juce::Label& getResultsSummaryLabel() const noexcept { return resultsSummaryLabel; }
    const juce::Label& getAmountLabel() const noexcept { return amountLabel; }
    const juce::Label& getMirrorLabel() const noexcept { return mirrorLabel; }
    const juce::Label& getPitchAxisLabel() const noexcept { return pitchAxisLabel; }
    const juce::Label& getDrumPitchNoteLabel() const noexcept { return drumPitchNoteLabel; }

    // The 13 chips in their on-screen order, and in request order.
    std::array<quillo::ui::PillToggle*, VariationRequest::methodCount> chipsOnScreen() ;
    std::array<const quillo::ui::PillToggle*, VariationRequest::methodCount> chipsInRequestOrder() const;

private:
    quillo::ui::AuditionPort& audition;
    quillo::ui::GridPort& grid;
    quillo::ui::LibraryPort& library;
    QuilloSettings& settings;
    const quillo::ui::WindowWorkers::Flag windowLifetime;
    VariationsPanelModel model;
    Callbacks hooks;
    bool sourcePlaying = false;
    quillo::ui::LoopRegionStore* loopRegionStore = nullptr;
    bool methodsBodyVisible = false;
    quillo::ui::WindowWorkers::Lane pool;
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    quillo::ui::WindowEventSubscription pollTick;
    LocalHeader sourceHeader { true };
    NoteThumbnailComponent sourceThumbnail;
    LocalHeader methodsHeader { false };
    juce::Viewport methodsViewport;
    juce::Component methodsContent;
    quillo::ui::PillToggle melodyYToggle { NEEDS_TRANS ("Melody Variation (Y)"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle melodyMarkovToggle { NEEDS_TRANS ("Melody Variation (Markov)"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle bassFromChordToggle { NEEDS_TRANS ("Bass from Chord"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle drumVariationToggle { NEEDS_TRANS ("Drum Variation"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle shuffleToggle { NEEDS_TRANS ("Shuffle Chord/Mel/Drum"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle shrinkExpandToggle { NEEDS_TRANS ("Shrink / Expand"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle motifExtractorToggle { NEEDS_TRANS ("Motif Extractor"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle mirrorToggle { NEEDS_TRANS ("Mirror"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle chordGeneratorToggle { NEEDS_TRANS ("Chord Generator"), quillo::ui::PillToggle::Chip };
    ComboFontLnF comboLnF;
    ParamStripComponent paramStrip;
    juce::Label shrinkLabel, motifLabel;
    juce::ComboBox shrinkFactorBox, motifFormBox;
    juce::Label mirrorLabel;
    quillo::ui::PillToggle flipPitchesToggle { NEEDS_TRANS ("Flip pitches"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle backwardsToggle { NEEDS_TRANS ("Backwards"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle flipBackwardsToggle { NEEDS_TRANS ("Flip + backwards"), quillo::ui::PillToggle::Chip };
    juce::Label pitchAxisLabel;
    juce::ComboBox pitchAxisBox, pitchScaleBox;
    juce::Label drumPitchNoteLabel;
    juce::Label chordGenLabel;
    juce::ComboBox chordRhythmBox, chordTypeBox;
    AiBadgeComponent aiBadge;
    juce::Label creativityLabel;
    juce::Slider creativitySlider;
    quillo::ui::PillToggle melodyContinuationToggle { NEEDS_TRANS ("Melody Continuation"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle chordBasedMelodyToggle { NEEDS_TRANS ("Chord-Based Melody"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle pianoBassDrumsToggle { NEEDS_TRANS ("Piano/Bass/Drums"), quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle drumPatternToggle { NEEDS_TRANS ("Drum Pattern"), quillo::ui::PillToggle::Chip };
    juce::Label amountLabel;
    std::array<std::unique_ptr<quillo::ui::StyledButton>, 4> amountButtons;
    quillo::ui::StyledButton generateButton { "GENERATE", quillo::ui::StyledButton::Primary };
    juce::Label generateInfoLabel;
    juce::Label resultsTitleLabel;
    juce::Label filesCreatedLabel;
    juce::Label resultsSummaryLabel;
    quillo::ui::StyledButton cardsButton { "Cards", quillo::ui::StyledButton::Quiet };
    quillo::ui::StyledButton helpButton { "?", quillo::ui::StyledButton::Quiet };
    quillo::ui::HelpCardOverlay helpOverlay;
    quillo::ui::StyledButton listButton { "List", quillo::ui::StyledButton::Quiet };
    juce::Viewport resultsViewport;
    ResultsContentComponent resultsContent;
    std::vector<std::unique_ptr<VariationCard>> cards;
    quillo::ui::StyledButton selectAllButton { "Select All", quillo::ui::StyledButton::Quiet };
    quillo::ui::StyledButton saveSelectedButton { "Save Selected (0)", quillo::ui::StyledButton::Quiet };
    quillo::ui::StyledButton saveAllButton { "Save All", quillo::ui::StyledButton::Quiet };
    DragSelectedButton dragSelectedButton;
    VariationCard* playingCard = nullptr;
    bool auditionSeenPlaying = false;

    void schedulePendingSourcePattern();
    void buildParameterRows();
    void toggleSection (LocalHeader& header);
    void chipChanged();
    void startCardAudition (VariationCard& card);
    void setSourcePattern (const NotePattern& pattern);
    // The header button, gutter pulse and playhead of the source's audition.
    void showSourcePlaying (bool playing);
    void writeCreativity();
    void sourceLoopChanged (double start, double end);
    void sourceLoopReset();
    double snapSourcePosition (double fraction) const;
    void layoutResults();
    void setInfo (const juce::String& text);

    bool sliderHeld = false;

    // The chips in request order, const or not with the panel.
    template <typename Self>
    static auto requestOrder (Self& self)
    {
        return std::array { &self.melodyYToggle, &self.melodyMarkovToggle, &self.bassFromChordToggle, &self.drumVariationToggle,
                            &self.shuffleToggle, &self.shrinkExpandToggle, &self.motifExtractorToggle, &self.mirrorToggle,
                            &self.chordGeneratorToggle, &self.melodyContinuationToggle, &self.chordBasedMelodyToggle,
                            &self.drumPatternToggle, &self.pianoBassDrumsToggle };
    }
};
