#pragma once

#include "core/midi/NotePattern.h"
#include "ui/session/AuditionPort.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/notes/ThumbnailGutter.h"
#include "ui/toolkit/ColumnCaptions.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SendToStackButton.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

// One generated variation of the Variations panel: its notes, name, method and the
// per-result controls, as a card of the Cards grid or a row of the List view. The
// panel owns it, fills its callbacks and keeps it in its results content.
// Message thread only.

// A dark styled button that draws a play triangle (a stop square while playing)
// or the built-in recycle picture instead of text.
class VariationIconButton : public quillo::ui::StyledButton
{
public:
    enum class Kind { Play = 0, Recycle = 1 };

    explicit VariationIconButton (Kind kind);
    ~VariationIconButton() override;

    const Kind kind;
    juce::Image icon;
    bool playing = false;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

class VariationCard : public juce::Component
{
public:
    using IconStyledButton = VariationIconButton;
    enum class LayoutMode { Cards = 0, List = 1 };

    // The method's tag in export names and its display name; unknown ids are their own.
    static juce::String methodTag (const juce::String& algorithmId);
    static juce::String methodDisplayName (const juce::String& algorithmId);
    // stem + "_" + tag (+ "_" + label) + ".mid", made a legal file name.
    static juce::String exportNameFor (const juce::String& stem, const juce::String& algorithmId, const juce::String& label);

    // The List columns of a row of that width and height, from the right edge:
    // drag, select, stack, save, reuse, source mark; then play, thumbnail, text.
    struct ListColumns
    {
        juce::Rectangle<int> drag, select, stack, save, reuse, source, play, thumbnail, text;
    };
    static ListColumns listColumns (int width, int height);

    VariationCard (const juce::File& file, const juce::String& algorithmId, const juce::String& label,
                   const juce::String& exportName, const NotePattern& pattern);
    ~VariationCard() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // What the card asks its panel to do; the panel fills it once.
    struct Actions
    {
        std::function<void()> play;
        std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor)> openDetail;
        std::function<void()> sendToStack, save, recycle, selectionChanged;
    };
    void setActions (Actions newActions) { actions = std::move (newActions); }

    // What the play button does: asks the panel to start or stop this card's audition.
    void pressPlay() { if (actions.play) actions.play(); }

    void setLayoutMode (LayoutMode mode);
    void setPlaying (bool playing);
    bool isPlaying() const noexcept { return playing; }
    void updateGutterButtons();
    void openDetail();
    // The file exists as a file (not a folder).
    bool fileUsable() const;
    // Whole bars of the notes in beats; 0 without notes.
    double loopAxisBeats() const;

    // The generated variation the card shows.
    const juce::File& getFile() const noexcept { return file; }
    const NotePattern& getPattern() const noexcept { return pattern; }
    const juce::String& getAlgorithmId() const noexcept { return algorithmId; }
    const juce::String& getExportName() const noexcept { return exportName; }
    void setExportName (const juce::String& name) { exportName = name; }
    // The loop region its auditions play; the thumbnail's loop handles edit it.
    quillo::ui::AuditionPort::LoopRegion& getLoopRegion() noexcept { return loopRegion; }
    const quillo::ui::AuditionPort::LoopRegion& getLoopRegion() const noexcept { return loopRegion; }

    bool isSaved() const noexcept { return saved; }
    // Saved to the library: the Save button reads "Saved" and is off from now on.
    void markSaved();
    bool isSelected() const noexcept { return selected; }
    // Sets the toggle too, without telling the panel.
    void setSelected (bool shouldBeSelected);
    bool isRecycledSource() const noexcept { return recycledSource; }
    void setRecycledSource (bool isSource);

    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    const NoteThumbnailComponent& getThumbnail() const noexcept { return thumbnail; }
    const juce::Label& getNameLabel() const noexcept { return nameLabel; }
    const juce::Label& getMethodLabel() const noexcept { return methodLabel; }
    quillo::ui::SendToStackButton& getSendButton() noexcept { return sendButton; }
    const quillo::ui::SendToStackButton& getSendButton() const noexcept { return sendButton; }
    const juce::Button& getSaveButton() const noexcept { return saveButton; }
    juce::Button& getPlayButton() noexcept { return playButton; }
    const juce::Button& getPlayButton() const noexcept { return playButton; }
    const juce::Button& getRecycleButton() const noexcept { return recycleButton; }
    quillo::ui::PillToggle& getSelectToggle() noexcept { return selectToggle; }
    const quillo::ui::PillToggle& getSelectToggle() const noexcept { return selectToggle; }
    const ThumbnailGutter& getDragGutter() const noexcept { return dragGutter; }

private:
    NoteThumbnailComponent thumbnail;
    juce::File file;
    NotePattern pattern;
    quillo::ui::AuditionPort::LoopRegion loopRegion;
    juce::Label nameLabel, methodLabel;
    quillo::ui::SendToStackButton sendButton;
    IconStyledButton playButton { IconStyledButton::Kind::Play };
    IconStyledButton recycleButton { IconStyledButton::Kind::Recycle };
    quillo::ui::StyledButton saveButton { "Save", quillo::ui::StyledButton::Secondary };
    ThumbnailGutter dragGutter;
    juce::String algorithmId;
    juce::String exportName;
    Actions actions;
    quillo::ui::PillToggle selectToggle { {}, quillo::ui::PillToggle::LabelledSwitch };
    LayoutMode layoutMode = LayoutMode::Cards;
    bool playing = false;
    bool saved = false;
    bool recycledSource = false;
    bool selected = false;
    juce::Rectangle<int> sourceBadge;
    bool pressMoved = false;
    JUCE_DECLARE_WEAK_REFERENCEABLE (VariationCard)
};

// The scrolling parent of the cards; in List view it paints the column header.
class VariationResultsContent : public juce::Component
{
public:
    ~VariationResultsContent() override;
    void paint (juce::Graphics&) override;

    // The list header's column captions as drawn, each in its column or grown to the left
    // into the room the caption before it leaves free; none in the cards view.
    std::vector<quillo::ui::ColumnCaption> captions() const;
    static juce::Font captionFont();
    static constexpr float captionSqueeze = 0.75f;

    int viewMode = 1; // the panel's: 0 Cards, 1 List
};
