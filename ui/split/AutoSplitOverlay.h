#pragma once

#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "master/transforms/SplitParts.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/OneLineText.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// A modal card over the whole editor that sends the parts of one file to the
// MidiStack: one part per stack row, each part auditionable, rows chosen by chips.
//
// Threads: message thread, except the part pattern jobs on the overlay's own
// one-thread pool; their results are dropped once the overlay is gone.
class AutoSplitOverlay : public juce::Component
{
public:
    class PartRow : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        PartRow();

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        void setPlaying (bool shouldPlay);
        void updatePalette();
        // The chip under a point in row coordinates, -1 none.
        int chipAt (juce::Point<int> p) const;
        juce::Rectangle<int> chipBounds (int r) const;

        quillo::ui::PlayStyledButton playButton;
        juce::Label nameLabel, detailLabel;
        NoteThumbnailComponent thumbnail;
        NotePattern pattern;
        juce::StringArray rowLabels;
        int row = -1;
        std::array<bool, 4> takenByOther {};
        int hoverChip = -1;
        bool playing = false;
        std::function<void (int)> onChipClicked;
    };

    static juce::Colour rowColour (int row);

    // Thumbnails are dropped once the window starts closing (its lifetime token) or the card goes.
    AutoSplitOverlay (quillo::ui::AuditionPort& audition, quillo::ui::GridPort& grid, const LibraryBrowse::FileRecord& record,
                      const quillo::master::AutoSplitProposal& proposal, bool fromSplitPanel, quillo::ui::WindowWorkers& workers,
                      quillo::ui::WindowWorkers::Flag windowLifetime);
    ~AutoSplitOverlay() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void startPart (int index, double startFraction);
    void updateRoles();
    void updateFooter();
    int headerHeight() const;
    // The rows a chip click on part index leaves.
    static std::vector<int> chooseRow (std::vector<int> rows, int index, int row);

    std::function<void()> onCancel;
    std::function<void()> onBeforePlay;
    std::function<void (std::vector<int>)> onSendParts;

    // The editor's audition poll: follows the part this overlay plays.
    void followAudition (const quillo::ui::AuditionPort::State& state);

    // What the card shows: its texts, its part rows and the row each part goes to.
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }
    const juce::String& getFooterText() const noexcept { return footerText; }
    const std::vector<int>& chosenRows() const noexcept { return rows; }
    // The title (drawn fitted when its coloured form does not fit) and the footer, each on one line.
    struct DrawnTexts
    {
        quillo::ui::OneLineText title, footer;
    };
    DrawnTexts drawnTexts() const;
    PartRow& partRow (size_t index) const { return *partRows[index]; }
    const juce::Viewport& getRowList() const noexcept { return rowList; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    juce::Button& getSendButton() noexcept { return sendButton; }
    // The part playing, -1 when none.
    int getPlayingIndex() const noexcept { return playingIndex; }

private:
    quillo::ui::AuditionPort& audition;
    const quillo::ui::WindowWorkers::Flag windowLifetime;
    std::vector<quillo::master::SplitPartDto> parts;
    std::vector<int> rows;
    juce::StringArray rowLabels;
    juce::String fileName, title, subtitle, footerText;
    juce::Viewport rowList;
    juce::Component rowContent;
    std::vector<std::unique_ptr<PartRow>> partRows;
    quillo::ui::StyledButton cancelButton { "Cancel", quillo::ui::StyledButton::Secondary };
    quillo::ui::StyledButton sendButton { "Send", quillo::ui::StyledButton::Primary };
    int playingIndex = -1;
    bool seenPlaying = false;
    int waitTicks = 0;
    quillo::ui::WindowWorkers::Lane pool;
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);

    juce::Rectangle<int> cardBounds() const;
    bool partFileUsable (int index) const;
    bool isPlayingFile (int index) const;
    void onPlayClicked (int index);
    void onThumbnailClicked (int index, double x);
    void forgetPlaying();
};
