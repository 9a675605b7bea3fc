#pragma once

#include "core/hooks/HookFinder.h"
#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "ui/session/AuditionPort.h"
#include "ui/analysis/AnalysisJob.h"
#include "ui/hooks/HookCard.h"
#include "ui/hooks/HookLoopSuggestion.h"
#include "ui/hooks/HooksPanelModel.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/AnimatedChevron.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/RotaryValueKnob.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QuilloSettings;

namespace quillo::ui
{
class LoopRegionStore;

// The drawer's hooks tool: the selected file's recurring motifs, its hidden gem
// and a loop suggestion, found on the panel's one-thread pool while the tab is
// active, shown as looping cards that audition and drag out. What it shows and
// waits for lives in HooksPanelModel; the panel draws it, keeps the cards and
// forwards input. Message thread only, except the job (which touches no panel state).
class QuilloHooksPanel : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    using SourceData = HooksPanelModel::SourceData;
    using ExtractionOutcome = HooksPanelModel::ExtractionOutcome;

    static constexpr int loopCardIndex = HooksPanelModel::loopCardIndex;
    static constexpr juce::uint32 kLoopColour = 0xff4caf50;

    // Answers are dropped once the window starts closing (its lifetime token) or the panel goes.
    QuilloHooksPanel (AuditionPort& audition, QuilloSettings& settings, WindowWorkers& workers, WindowWorkers::Flag windowLifetime);
    ~QuilloHooksPanel() override;

    void setFile (const LibraryBrowse::FileRecord& record);
    void setActiveTool (bool active);
    void maybeDispatch();
    void applyLoopRegion();
    void updateGutter();
    void updateAudition (const AuditionPort::State& state);
    void rebuildCards();

    // Card actions by index (0-3 motifs, 4 the gem, 100 the loop suggestion).
    juce::File ensureHookTempFile (int index);
    void toggleHookRowPlayback (int index);
    bool cardIsSounding (int index) const;
    void startHookRowDrag (int index);
    HookCard* cardFor (int index) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;

    std::function<void()> onToggleFileAudition;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor, double)> onOpenPianoRoll;
    std::function<void (double, double)> onLoopRegionChanged;
    std::function<void()> onLoopRegionCleared;
    std::function<void (double, double)> onSetAuditionLoop;

    LoopRegionStore* loopRegionStore = nullptr;

    HooksPanelModel& getModel() noexcept { return model; }
    const HooksPanelModel& getModel() const noexcept { return model; }

    // The cards and controls as shown now.
    const std::vector<std::unique_ptr<HookCard>>& getMotifCards() const noexcept { return motifCards; }
    HookCard* getSuggestionCard() const noexcept { return suggestionCard.get(); }
    StyledButton* getSuggestionLoopButton() const noexcept { return suggestionLoopButton.get(); }
    const juce::Label& getEmptyLabel() const noexcept { return emptyLabel; }
    NoteThumbnailComponent& getFileThumbnail() noexcept { return fileThumbnail; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    // The motif cards' heading as it is drawn, in capitals with their count.
    juce::String getMotifsHeading() const;
    RotaryValueKnob& getMinLenKnob() noexcept { return minLenKnob; }
    RotaryValueKnob& getToleranceKnob() noexcept { return toleranceKnob; }
    RotaryValueKnob& getMinFrequencyKnob() noexcept { return minFrequencyKnob; }
    // The lane the extraction runs on.
    quillo::ui::WindowWorkers::Lane& getLane() noexcept { return pool; }

private:
    AuditionPort& audition;
    QuilloSettings& settings;
    const WindowWorkers::Flag windowLifetime;
    HooksPanelModel model;

    std::vector<std::unique_ptr<HookCard>> motifCards;
    std::unique_ptr<HookCard> gemCard, suggestionCard;
    std::unique_ptr<StyledButton> gemLoopButton, suggestionLoopButton;

    AnimatedChevron chevron { this, AnimatedChevron::Down };
    juce::Rectangle<int> chevronBounds, loopStripBounds;
    PanelJobGuard guard;
    quillo::ui::WindowWorkers::Lane pool;

    StyledButton helpButton { "?", StyledButton::Quiet };
    HelpCardOverlay helpCard;
    NoteThumbnailComponent fileThumbnail;
    juce::Label emptyLabel;
    RotaryValueKnob minLenKnob, maxLenKnob, toleranceKnob, minFrequencyKnob;

    class CardsContent : public juce::Component
    {
    public:
        explicit CardsContent (QuilloHooksPanel& owner) : panel (owner) {}
        void paint (juce::Graphics&) override;
        QuilloHooksPanel& panel;
        juce::Rectangle<int> motifHeader, gemHeader, loopHeader;
    };

    juce::Viewport cardsViewport;
    CardsContent cardsContent { *this };

    void timerCallback() override;
    void configureKnobs();
    void applyOutcome (ExtractionOutcome outcome);
    void clearResult();
    void destroyCards();
    void applyStoredLoopRegion();
    void layoutCards();
    void highlightCardNotes (int index, bool on);
    void wireCardLoop (HookCard& card, int index);
    void openCardPianoRoll (int index);
    void dragFileOut (const juce::File& file, juce::Component& from, const juce::String& surface);
    juce::String fileStem() const;
    juce::String cardLetter (int index) const;
    void paintLoopStrip (juce::Graphics&);

    juce::Component::SafePointer<juce::Component> focusBeforeHelp;
};
} // namespace quillo::ui
