#pragma once

#include "app/settings/QuilloSettings.h"
#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"
#include "core/split/ChannelInfo.h"
#include "core/split/SplitMode.h"
#include "core/split/SplitPartOptions.h"
#include "library/records/FileRecord.h"
#include "master/transforms/SplitParts.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/session/WindowWorkers.h"
#include "ui/session/WindowEvents.h"
#include "ui/split/SplitChannelCard.h"
#include "ui/split/SplitDragSelectedButton.h"
#include "ui/split/SplitLayout.h"
#include "ui/split/SplitLooks.h"
#include "ui/split/SplitPanelModel.h"
#include "ui/split/SplitPartFiles.h"
#include "ui/split/SplitTransformPill.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The Split tool: splits the inspected file into parts by channel, by drum lane
// or by pitch voice, and shows each part as a card or list row. Its state lives in
// SplitPanelModel; the panel draws it, forwards input to it and runs the auditions
// and renders.
//
// Threads: everything runs on the message thread, the source analysis and the
// extraction included (synchronously, 80 ms after the first change of a burst).
// Thumbnail renders run on the panel's one-thread pool on copies of patterns and
// chains; their results are posted back and applied only when the
// panel still exists (safe pointer and the shared cancel flag) and the generation
// counters they carry have not moved on.
class SplitPanel : public juce::Component, public juce::Timer
{
public:
    using ModeTab = SplitModeTab;
    using ComboFontLnF = SplitComboFontLnF;
    using MenuButtonLookAndFeel = SplitMenuButtonLookAndFeel;
    using MuteSoloTile = SplitMuteSoloTile;
    using DragSelectedButton = SplitDragSelectedButton;
    using ViewMode = SplitPanelModel::ViewMode;
    static constexpr ViewMode cardsView = SplitPanelModel::cardsView, listView = SplitPanelModel::listView;
    using SourcePart = SplitPanelModel::SourcePart;

    // What the panel tells the window; set once by whoever places the panel.
    struct Callbacks
    {
        // The stored loop region of a path (start, end fractions).
        std::function<std::optional<juce::Range<float>> (const juce::String& path)> loopStore;
        std::function<void()> onStackChanged;
        std::function<void (double, double)> onLoopChanged;
        std::function<void()> onLoopReset;
        std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor,
                            std::optional<TransformChain>)> onOpenPianoRoll;
        std::function<void (SplitTransformPill::Transform, bool)> onTransformToggled;
        std::function<void (const LibraryBrowse::FileRecord&, quillo::master::AutoSplitProposal)> onSendPartsToStack;
    };

    // Renders are dropped once the window starts closing (its lifetime token) or the panel goes.
    SplitPanel (quillo::ui::AuditionPort& audition, quillo::ui::GridPort& grid, quillo::ui::ToolSettingsPort& toolSettings,
                quillo::ui::OutputPort& output, QuilloSettings& settings, quillo::ui::WindowWorkers& workers,
                quillo::ui::WindowWorkers::Flag windowLifetime);
    ~SplitPanel() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The inspected file; an invalid record empties the panel.
    void setFile (const LibraryBrowse::FileRecord& record);
    void applyLoopRegion();
    void clearCards();
    void populateDrumMapBox();
    void populateSourcePartBox();
    void updateModeControls();
    void setViewMode (ViewMode v);

    // Source analysis and extraction.
    void ensureSourceAnalyzed();
    void selectDetectedSourcePart();
    void maybeScheduleExtract();
    void runExtractIfNeeded();
    SplitPartOptions currentOptions() const;

    // Result cards.
    void setCards (std::vector<quillo::master::SplitPartDto> parts, bool keepMuteSolo);
    void layoutResultCards();
    static std::array<juce::Rectangle<int>, SplitLayout::rowColumnCount> resultRowColumns (juce::Rectangle<int> area,
                                                                                          bool channelColumns);
    bool hasCard (const SplitChannelCard* card) const;

    // Preview chains and thumbnails.
    TransformChain globalTransforms() const;
    TransformChain chainFor (bool drums) const;
    TransformChain previewChain (bool drums) const;
    void redrawOriginalThroughChain();
    void scheduleCardRedraw (SplitChannelCard* card);
    void scheduleOriginalThumb();
    void updateOriginalGutter();
    // After any change of the chains: the original, then every card with notes.
    void redrawAfterChainChange();
    // While the panel shows, the poll redraws what a chain change or an original render
    // asked for while it was hidden, and keeps the transform pill fresh.
    void followPoll (quillo::ui::WindowEvents& events);

    // Playing the original or one part.
    void stopAudition();
    void stopMix();
    void startOriginalAudition();
    void startCardAudition (SplitChannelCard* card);
    void hideCardPlayheads();
    // The playing card set stopped and forgotten, the mix cleared, card playheads hidden.
    void forgetCardAndMix();
    // The original's gutter and playhead at rest.
    void showOriginalStopped();
    void hideOriginalPlayhead();

    // Parts leaving the panel: by drag (rendered through their chain) or to the MidiStack.
    MidiDragExport::DragRenderSpec dragSpecFor (const quillo::master::SplitPartDto& part) const;
    juce::File renderPartDragFile (const quillo::master::SplitPartDto& part) const;
    juce::StringArray selectedDragFiles();
    void sendSelectedToStack();
    // A pending extraction runs now, so a drag or send sees the current options.
    void runPendingExtractNow();

    // The mix of the audible parts, mute and solo.
    std::vector<juce::File> audiblePartFiles() const;
    bool cardShowsPlaying (size_t index) const;
    void startMixAudition (bool keepPosition);
    void updateMixPlayheads (double positionBeats);
    void playAllClicked();
    void toggleMute (const SplitChannelCard* card);
    void toggleSolo (const SplitChannelCard* card);
    // A card's Play while the mix plays: takes the part out of the mix or puts it back.
    void playCardInMix (const SplitChannelCard* card);
    // The editor's audition poll: playheads while it plays, the play state cleared
    // once it ended or was replaced elsewhere.
    void followAudition();

    // Instruments per output channel and the By Channels remap.
    void showInstrumentMenu (int channel, juce::Component& target);
    void applyInstrumentChoice (int channel, int menuResult);
    void persistInstruments();
    void autoAssign();
    void showRemapMenu (SplitChannelCard& card);
    void applyRemapChoice (size_t index, int ownChannel, int chosenChannel);
    // The output channel of card i: its remap, else the part's source channel.
    int outputChannelOf (size_t cardIndex) const;
    // The channel of the source part chosen in the box, 0 when none.
    int chosenSourceChannel() const;
    void sendCardToStack (SplitChannelCard& card);

    // Selection bar, mute and solo, channel controls and the pill.
    void updateDragSelected();
    void refreshMuteSoloUi();
    void refreshChannelControlsUi();
    void refreshTransformPill();

    // The collapsible "Original MIDI File" header the editor provides; toggled by
    // toggleOriginalCollapsed.
    void setOriginalHeader (std::unique_ptr<juce::Component> header);
    void toggleOriginalCollapsed();

    SplitPanelModel& getModel() noexcept { return model; }
    const SplitPanelModel& getModel() const noexcept { return model; }
    Callbacks& callbacks() noexcept { return hooks; }

    // The parts' cards and the controls a person reaches, as shown now.
    const std::vector<std::unique_ptr<SplitChannelCard>>& getCards() const noexcept { return cards; }
    std::array<ModeTab*, 3> getModeTabs() const noexcept { return { modeTabs[0].get(), modeTabs[1].get(), modeTabs[2].get() }; }
    const std::array<std::unique_ptr<quillo::ui::StyledButton>, 4>& getVoiceCountButtons() const noexcept { return voiceCountButtons; }
    const std::array<std::unique_ptr<quillo::ui::StyledButton>, 3>& getOrderButtons() const noexcept { return orderButtons; }
    quillo::ui::StyledButton& getPlayAllButton() noexcept { return playAllButton; }
    quillo::ui::StyledButton& getSendToStackButton() noexcept { return sendToStackButton; }
    quillo::ui::StyledButton& getCardsButton() noexcept { return cardsButton; }
    quillo::ui::StyledButton& getListButton() noexcept { return listButton; }
    quillo::ui::StyledButton& getAutoAssignButton() noexcept { return autoAssignButton; }
    quillo::ui::StyledButton& getListAutoAssignButton() noexcept { return listAutoAssignButton; }
    quillo::ui::StyledButton& getDeselectButton() noexcept { return deselectButton; }
    DragSelectedButton& getDragSelectedButton() noexcept { return dragSelectedButton; }
    SplitTransformPill& getTransformPill() noexcept { return transformPill; }
    NoteThumbnailComponent& getOriginalThumbnail() noexcept { return originalThumbnail; }
    juce::ComboBox& getSourcePartBox() noexcept { return sourcePartBox; }
    juce::ComboBox& getDrumMapBox() noexcept { return drumMapBox; }
    juce::TextButton& getInstrumentMenuButton() noexcept { return instrumentMenuButton; }
    const juce::Label& getInstrumentRowLabel() const noexcept { return instrumentRowLabel; }
    const juce::Label& getStatusLabel() const noexcept { return statusLabel; }
    const juce::Label& getFileTitleLabel() const noexcept { return fileTitleLabel; }
    const juce::Label& getFileInfoLabel() const noexcept { return fileInfoLabel; }
    const juce::Label& getSelectedLabel() const noexcept { return selectedLabel; }
    juce::Viewport& getResultsViewport() noexcept { return resultsViewport; }
    juce::Rectangle<int> getModeControlsBox() const noexcept { return modeControlsBox; }
    bool isOriginalPlaying() const noexcept { return originalPlaying; }
    const SplitChannelCard* getPlayingCard() const noexcept { return playingCard; }
    bool hasSeenAuditionPlaying() const noexcept { return auditionSeenPlaying; }
    bool isAnySelected() const noexcept { return anySelected; }
    bool isHeaderNarrow() const noexcept { return headerNarrow; }
    // The render lane's queued jobs; none once every thumbnail is drawn.
    int pendingRenderJobs() const { return pool->getNumJobs(); }

private:
    quillo::ui::AuditionPort& audition;
    quillo::ui::GridPort& grid;
    quillo::ui::ToolSettingsPort& toolSettings;
    quillo::ui::OutputPort& output;
    QuilloSettings& settings;
    const quillo::ui::WindowWorkers::Flag windowLifetime;
    SplitPanelModel model;
    Callbacks hooks;

    MenuButtonLookAndFeel menuButtonLookAndFeel;
    std::unique_ptr<juce::Component> originalHeader;
    juce::Label fileTitleLabel, fileInfoLabel;
    NoteThumbnailComponent originalThumbnail;
    NotePattern shownOriginalPattern, rawOriginalPattern;
    std::vector<bool> originalDrumTracks;
    double originalLoopStart = 0.0, originalLoopEnd = 1.0;
    bool originalLoopActive = false;
    bool originalPlaying = false;
    bool chainRedrawPending = false;
    quillo::ui::WindowEventSubscription pollTick, pollSlowTick;

    std::array<std::unique_ptr<ModeTab>, 3> modeTabs;
    juce::Label splitModeLabel, modeControlsLabel;
    juce::Rectangle<int> modeControlsBox;
    quillo::ui::StyledButton modeHelpButton { "?", quillo::ui::StyledButton::Quiet };
    ComboFontLnF comboLookAndFeel;
    juce::ComboBox sourcePartBox, drumMapBox;
    juce::Label sourcePartLabel, drumMapLabel, voicesLabel, orderLabel;
    std::array<std::unique_ptr<quillo::ui::StyledButton>, 4> voiceCountButtons;
    std::array<std::unique_ptr<quillo::ui::StyledButton>, 3> orderButtons;
    juce::Label statusLabel;
    SplitTransformPill transformPill;
    quillo::ui::StyledButton cardsButton { "Cards", quillo::ui::StyledButton::Quiet };
    quillo::ui::StyledButton listButton { "List", quillo::ui::StyledButton::Quiet };
    DragSelectedButton dragSelectedButton;
    quillo::ui::StyledButton sendToStackButton { "Send to MidiStack", quillo::ui::StyledButton::Quiet };
    quillo::ui::StyledButton helpButton { "?", quillo::ui::StyledButton::Quiet };
    quillo::ui::HelpCardOverlay helpCard;
    juce::Viewport resultsViewport;
    SplitResultsContent resultsContent;
    std::vector<std::unique_ptr<SplitChannelCard>> cards;
    SplitChannelCard* playingCard = nullptr;
    quillo::ui::StyledButton playAllButton { "Play all", quillo::ui::StyledButton::Secondary };
    SplitPartFiles partFiles; // the audible parts as the last mix read them
    quillo::ui::StyledButton autoAssignButton { "Auto-assign", quillo::ui::StyledButton::Secondary };
    quillo::ui::StyledButton listAutoAssignButton { "", quillo::ui::StyledButton::Secondary };
    juce::Rectangle<int> selectionBarBox, viewSwitchBox;
    juce::Label selectedLabel;
    quillo::ui::StyledButton deselectButton { "Deselect", quillo::ui::StyledButton::Quiet };
    bool anySelected = false, selectionBarCompact = false, headerNarrow = false;
    juce::Label instrumentRowLabel;
    juce::TextButton instrumentMenuButton;

    std::unique_ptr<quillo::ui::WindowWorkers::Lane> pool;
    std::shared_ptr<std::atomic<bool>> cancelFlag = std::make_shared<std::atomic<bool>> (false);
    bool originalThumbPending = false, auditionSeenPlaying = false;

    // The layout's sizes, smaller when the panel is short.
    struct LayoutMetrics
    {
        bool compact = false;
        int pad = 0, B = 0, gap = 0, rowH = 0, t = 0;
        int pick (int small, int large) const { return compact ? small : large; }
    };
    // The top region's height and the room left in it below what is laid out so far.
    struct TopLayout
    {
        int height = 0, y = 0, remaining = 0;
        int advance (int amount);
    };
    // The inner area of the mode's controls box.
    struct ModeControlsArea
    {
        int x = 0, y = 0, width = 0, height = 0, labelH = 0, helpSize = 0;
    };
    // The constructor's parts, in the order the children are added.
    void buildModeTabs();
    void buildOriginalPreview();
    void buildModeLabels();
    void buildStatusAndPill();
    void buildPartBoxes();
    void buildVoiceOptions();
    void buildResultsHeader();
    void buildSelectionBar();
    void buildInstrumentRow();
    void buildHelpAndResults();

    LayoutMetrics layoutMetrics() const;
    TopLayout layoutTopRows (const LayoutMetrics& m);
    void layoutOriginalPreview (const LayoutMetrics& m, TopLayout& top);
    void layoutModeControls (const LayoutMetrics& m, int y, int remaining);
    void layoutDrumControls (const LayoutMetrics& m, ModeControlsArea area);
    void layoutVoiceControls (const LayoutMetrics& m, ModeControlsArea area);
    void layoutResults (const LayoutMetrics& m, int topH);
    void layoutSelectionBar (const LayoutMetrics& m, const juce::Font& captionFont, int& ry, int& R);

    int cardIndex (const SplitChannelCard* card) const;
    // After a mute or solo change: a running mix takes the new audible set at the same position.
    void muteSoloChanged();
    double mixLengthBeats() const;
    void programsChanged();
    void timerCallback() override;
    void switchMode (int index);
    void refreshVoiceButtons();
    void restartAudition();
    void onPillApplyChanged();
    void onPillToggle (SplitTransformPill::Transform t);
    void openOriginalPianoRoll();
    void toggleOriginalPlay();
    void selectCard (SplitChannelCard* card);
    void showOnOriginal (const NotePattern& pattern);
    // Runs a pattern job on the pool and hands its result to apply on the message
    // thread unless the panel is gone.
    struct Rendered
    {
        NotePattern raw, shown;
    };
    void runOnPool (std::function<Rendered()> job, std::function<void (SplitPanel&, Rendered)> apply);
};
