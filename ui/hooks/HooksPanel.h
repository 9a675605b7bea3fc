#pragma once

#include "core/hooks/HookFinder.h"
#include "core/midi/NotePattern.h"
#include "library/db/QuilloDatabase.h"
#include "ui/session/AuditionPort.h"
#include "ui/analysis/AnalysisJob.h"
#include "ui/hooks/HookCard.h"
#include "ui/hooks/HookLoopSuggestion.h"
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
// active, shown as looping cards that audition and drag out. Message thread
// only, except the job (which touches no panel state).
class QuilloHooksPanel : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    struct SourceData
    {
        std::vector<MidiAlgorithms::NoteEvent> notes;
        int ticksPerQuarter = 0;
        double beatsPerBar = 4.0;
        std::vector<BarGrid::Meter> meters;
        double tempoBpm = 120.0;
        bool valid = false;
        bool hasKey = false;
        int keyRoot = 0;
        bool keyIsMinor = false;
    };

    struct ExtractionOutcome
    {
        std::shared_ptr<const SourceData> source;
        HookFinder::Result found;
        LoopSuggestion loop;
    };

    static constexpr int loopCardIndex = 100;
    static constexpr juce::uint32 kLoopColour = 0xff4caf50;

    QuilloHooksPanel (AuditionPort& audition, QuilloSettings& settings);
    ~QuilloHooksPanel() override;

    void setFile (const QuilloDatabase::FileRecord& record);
    void setActiveTool (bool active);
    void maybeDispatch();
    void applyLoopRegion();
    void updateGutter();
    void updateAudition (const AuditionPort::State& state);
    void rebuildCards();

    // Card actions by index (0-3 motifs, 4 the gem, 100 the loop suggestion).
    juce::File ensureHookTempFile (int index);
    NotePattern buildHookPattern (int index, std::vector<int>& colourIndices) const;
    void toggleHookRowPlayback (int index);
    bool cardIsSounding (int index) const;
    void startHookRowDrag (int index);
    HookCard* cardFor (int index) const;

    // The job: analysis (when no source is given), hook search and loop suggestion. Any thread.
    static ExtractionOutcome runExtraction (const juce::String& path, std::shared_ptr<const SourceData> reuse,
                                            const HookFinder::Knobs& knobs);
    static std::shared_ptr<const SourceData> readSource (const juce::File& file);
    juce::String currentRequestKey() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;

    std::function<void()> onToggleFileAudition;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor, double)> onOpenPianoRoll;
    std::function<void (double, double)> onLoopRegionChanged;
    std::function<void()> onLoopRegionCleared;
    std::function<void (double, double)> onSetAuditionLoop;

    AuditionPort& audition;
    QuilloSettings& settings;
    LoopRegionStore* loopRegionStore = nullptr;
    QuilloDatabase::FileRecord record;
    bool hasFile = false;
    bool isActiveTool = false;
    juce::String requestKey;
    int generation = 0;
    bool inFlight = false;
    bool sourceValid = false;
    HookFinder::Knobs knobs;
    std::shared_ptr<const SourceData> cachedSource;
    juce::String sourceKey;
    NotePattern filePattern;
    std::vector<MotifExtraction::Pattern> motifs;
    std::vector<int> scores;
    std::vector<HookClip::Clip> clips;
    std::vector<int> gemNoteIndices;
    bool hasGem = false;
    int gemStartTick = 0;
    int gemScore = -1;
    HookClip::Clip gemClip;
    LoopSuggestion loop;
    double loopEndFraction = 0.0;

    std::vector<std::unique_ptr<HookCard>> motifCards;
    std::unique_ptr<HookCard> gemCard, suggestionCard;
    std::unique_ptr<StyledButton> gemLoopButton, suggestionLoopButton;
    std::array<juce::String, 5> hookFilePaths;

    int auditionOwner = 0; // 0 none, 1 whole file, 2 loop suggestion, 3 motif, 4 gem
    int auditionCardIndex = -1;
    bool auditionPending = false;
    bool topPlaying = false;
    juce::String lastAuditionSignature;

    bool collapsed = false;
    AnimatedChevron chevron { this, AnimatedChevron::Down };
    juce::Rectangle<int> chevronBounds, loopStripBounds;
    PanelJobGuard guard;
    quillo::ui::WindowWorkers::Lane pool { 1 };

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

private:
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
    HookClip::Clip clipFor (int index) const;
    void paintLoopStrip (juce::Graphics&);

    juce::Component::SafePointer<juce::Component> focusBeforeHelp;
};
} // namespace quillo::ui
