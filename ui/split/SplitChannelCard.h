#pragma once

#include "ui/toolkit/ColumnCaptions.h"

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"
#include "core/split/SplitMode.h"
#include "master/transforms/SplitParts.h"
#include "ui/session/AuditionPort.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/notes/ThumbnailGutter.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SendToStackButton.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// One extracted part of the Split tool: its thumbnail, accent, name and range and
// the controls for that part, as a tile of the Cards view or a row of the List
// view. The panel fills its callbacks and owns it. Message thread only.

// The "M" or "S" tile; its toggle state is the part's flag, set by the panel.
class SplitMuteSoloTile : public juce::Button
{
public:
    explicit SplitMuteSoloTile (const juce::String& text);

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

class SplitChannelCard : public juce::Component
{
public:
    enum class LayoutMode { card = 0, row = 1 };

    SplitChannelCard (const quillo::master::SplitPartDto& part, SplitMode mode,
                      juce::LookAndFeel& buttonLookAndFeel);
    ~SplitChannelCard() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // What the card asks its panel to do, and what it asks the panel for; filled once.
    struct Actions
    {
        std::function<void()> play, send, select, mute, solo, instrument, remap;
        std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor,
                            std::optional<TransformChain>)> openPianoRoll;
        std::function<std::optional<TransformChain> (const quillo::master::SplitPartDto&)> chainProvider;
        std::function<juce::File (const quillo::master::SplitPartDto&)> dragFileProvider;
    };
    void setActions (Actions newActions) { actions = std::move (newActions); }

    // What the play, send and select controls do.
    void pressPlay() { if (actions.play) actions.play(); }
    void pressSend() { if (actions.send) actions.send(); }
    void pressSelect() { if (actions.select) actions.select(); }

    void setLayoutMode (LayoutMode mode);
    void setPlaying (bool shouldPlay);
    bool isPlaying() const noexcept { return playing; }
    void updateGutterButtons();
    void openPianoRoll();
    // The part file exists and is not a folder.
    bool partFileUsable() const;
    // Whole bars of the displayed notes in beats; 0 without notes.
    double loopAxisBeats() const;
    // The displayed pattern on the thumbnail.
    void showPattern (const NotePattern& pattern);

    const quillo::master::SplitPartDto& getPart() const noexcept { return part; }
    // The file behind the part, for when it was moved or removed after the split.
    void setPartFile (const juce::File& file) { part.file = file; }
    const NotePattern& getDisplayPattern() const noexcept { return displayPattern; }
    // The notes as read from the part file, before the preview chain.
    const NotePattern& getRawPattern() const noexcept { return rawPattern; }
    void setRawPattern (NotePattern pattern) { rawPattern = std::move (pattern); }
    quillo::ui::AuditionPort::LoopRegion& getLoopRegion() noexcept { return loopRegion; }

    bool isSelected() const noexcept { return selected; }
    // Sets the toggle too, without telling the panel.
    void setSelected (bool shouldBeSelected, bool animate);
    // The part's mute and solo flags and whether the mix lets it be heard.
    void showMix (bool muted, bool soloed, bool audible);
    // The part's output channel, the instrument on it, and whether it is remapped.
    void showChannel (int channel, const juce::String& instrument, bool remapped);

    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    const NoteThumbnailComponent& getThumbnail() const noexcept { return thumbnail; }
    const juce::Label& getNameLabel() const noexcept { return nameLabel; }
    const juce::Label& getRangeLabel() const noexcept { return rangeLabel; }
    quillo::ui::SendToStackButton& getSendButton() noexcept { return sendButton; }
    const juce::Button& getPlayButton() const noexcept { return playButton; }
    juce::Button& getMuteTile() noexcept { return muteTile; }
    juce::Button& getSoloTile() noexcept { return soloTile; }
    juce::Button& getInstrumentButton() noexcept { return instrumentButton; }
    juce::Button& getChannelButton() noexcept { return channelButton; }
    const ThumbnailGutter& getRowGutter() const noexcept { return rowGutter; }

private:
    quillo::master::SplitPartDto part;
    // The part's name in the window's language, as its label and its piano roll show it.
    juce::String shownName;
    NotePattern displayPattern, rawPattern;
    quillo::ui::AuditionPort::LoopRegion loopRegion;

    NoteThumbnailComponent thumbnail;
    juce::Label nameLabel, rangeLabel;
    quillo::ui::PillToggle selectToggle { {}, quillo::ui::PillToggle::Switch };
    quillo::ui::SendToStackButton sendButton;
    quillo::ui::PlayStyledButton playButton;
    SplitMuteSoloTile muteTile { "M" }, soloTile { "S" };
    juce::TextButton instrumentButton, channelButton;
    ThumbnailGutter rowGutter;

    Actions actions;

    bool selected = false;
    bool playing = false;
    LayoutMode layoutMode = LayoutMode::card;
    const bool channelColumns;
    juce::Colour accentColour;
    juce::Point<int> mouseDownPosition;
};

// The scrolling content of the results: the cards, and the list header while
// the List view shows.
class SplitResultsContent : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
    // The list header's column captions as shown, in the shown language and capitals.
    std::vector<quillo::ui::ColumnCaption> captions() const;
    static juce::Font captionFont();
    static constexpr float captionSqueeze = 0.75f;

    bool headerShown = true;
    bool channelColumns = false;
};
