#pragma once

#include "ui/toolkit/ColumnCaptions.h"

#include "core/rhythm/ReworkTransforms.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/toolkit/HeaderButtons.h"
#include "ui/toolkit/SendToStackButton.h"

#include <optional>
#include <utility>

// One rhythm result: its thumbnail, measurements and the controls whose
// callbacks the panel binds to its row actions. Message thread only.

// The row's column rectangles, shared by the rows and the list header.
struct RhythmRowColumns
{
    juce::Rectangle<int> play, preview, icons, name, kept, save, stack;
    bool wide = false;
};

RhythmRowColumns rowColumns (juce::Rectangle<int> area, bool wide);

// (short, long) decline texts, translated; two empty texts for Ok and the hard failures.
std::pair<juce::String, juce::String> declineTextFor (SkeletonTransform::TransformOutcome::Status status);

class QuilloRhythmTransformPanel::RhythmRow : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct Data
    {
        juce::String group, id, name, groupLabel;
        NotePattern pattern;
        std::vector<int> noteClasses;
        std::optional<double> keptFraction;
        int removedCount = 0;
        Status status = Status::Ok;
        juce::File resultFile;
        bool playing = false;
        std::optional<ReworkTransforms::ParameterSpec> parameter;
        int amount = 0;
        int pendingSequence = 0;
        bool companionPartOnly = false;
        juce::String variantLabel;
        juce::String sourceName;
        double clickFraction = 0.0;
        bool clickPending = false;
    };

    class RowPlayButton : public quillo::ui::StyledButton
    {
    public:
        RowPlayButton();
        bool playing = false;
        struct PulseTick : juce::Timer
        {
            juce::Component* owner = nullptr;
            void timerCallback() override { owner->repaint(); }
        } pulseTick;

    protected:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    class RowIconButton : public juce::Button
    {
    public:
        explicit RowIconButton (int kind);
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        std::function<void()> onDragOut;
        const int kind; // 0 piano roll, 1 save, 2 drag
        bool dragFired = false;

    protected:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    // What the row's controls ask for, by the row's key; the panel binds them.
    struct Callbacks
    {
        std::function<void (const juce::String&)> onPlay, onOpenDetail, onSelect, onSave, onSendToStack, onAmountCommit,
            onAmountPreview;
        std::function<void (const juce::String&, double)> onSeek;
        std::function<void (const juce::String&, bool)> onShowOriginal;
    };

    explicit RhythmRow (Data data);
    ~RhythmRow() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::String rowKey() const { return data.group + "|" + data.id; }
    bool declined() const { return data.status != Status::Ok; }
    bool hasAmount() const { return data.parameter.has_value(); }
    const Data& getData() const noexcept { return data; }
    Callbacks& callbacks() noexcept { return hooks; }
    void setResult (const juce::File& file, const NotePattern& pattern, std::vector<int> classes,
                    std::optional<double> keptFraction, int removedCount);
    void setSaved();
    // After a save to the library: Saved, and nothing more to save.
    void showSavedToLibrary();
    void showPattern (const NotePattern& pattern, const std::vector<int>& classes);
    // The row's own result in the thumbnail.
    void showResult() { showPattern (data.pattern, data.noteClasses); }
    void applyDeclineLocks();
    void refreshMeasurementText();
    juce::String dragFileName() const;
    void showStackConfirmation (const juce::String& text);
    // The editor's poll: the row's playing state, its button look and tooltip.
    void setPlaying (bool isPlaying);
    // The playhead at the audition's progress on its length while playing, hidden otherwise.
    void followPlayhead (bool playing, double progress, double lengthBeats);
    void startDragExport();

    // The slider's value as it stands, and the sequence its result must carry.
    void setAmount (int amount) noexcept { data.amount = amount; }
    void setPendingSequence (int sequence) noexcept { data.pendingSequence = sequence; }
    bool isSelected() const noexcept { return selected; }
    // A row that loses the selection shows its result again.
    void setSelected (bool isSelected);
    void setOriginalAvailable (bool available) { originalChip.setEnabled (available); }
    bool showsOriginal() const noexcept { return showOriginal; }
    const juce::String& getDisplayName() const noexcept { return displayName; }
    const juce::String& getMeasurementText() const noexcept { return measurementText; }

    // The controls and areas as laid out now.
    bool isWide() const noexcept { return wide; }
    juce::Rectangle<int> getKeptArea() const noexcept { return keptArea; }
    juce::Rectangle<int> getSecondLine() const noexcept { return secondLine; }
    juce::Rectangle<int> getDeclineArea() const noexcept { return declineArea; }
    RowPlayButton& getPlayButton() noexcept { return playButton; }
    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    RowIconButton& getPianoRollButton() noexcept { return pianoRollButton; }
    RowIconButton& getSaveIcon() noexcept { return saveIcon; }
    RowIconButton& getDragHandle() noexcept { return dragHandle; }
    quillo::ui::SendToStackButton& getStackButton() noexcept { return stackButton; }
    quillo::ui::StyledButton& getSaveButton() noexcept { return saveButton; }
    quillo::ui::PillToggle& getOriginalChip() noexcept { return originalChip; }
    juce::Slider& getAmountSlider() noexcept { return amountSlider; }

private:
    Data data;
    Callbacks hooks;

    juce::String displayName, groupLabelText, measurementText;
    double keptValue = -1.0;
    bool selected = false;
    bool showOriginal = false;
    bool dragging = false;

    NoteThumbnailComponent thumbnail;
    RowPlayButton playButton;
    RowIconButton pianoRollButton { 0 };
    RowIconButton saveIcon { 1 };
    quillo::ui::SendToStackButton stackButton;
    RowIconButton dragHandle { 2 };
    quillo::ui::StyledButton saveButton { "Save", quillo::ui::StyledButton::Secondary };
    quillo::ui::PillToggle resultChip { "Result", quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle originalChip { "Original", quillo::ui::PillToggle::Chip };
    juce::Slider amountSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };

    juce::Rectangle<int> nameLine, secondLine, keptArea, amountLabelArea, amountValueArea, declineArea;
    bool wide = false;
};

class QuilloRhythmTransformPanel::GroupHeader : public juce::Component
{
public:
    GroupHeader (const juce::String& groupId, const juce::String& groupName, int rowCount);
    ~GroupHeader() override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void setCollapsed (bool collapsed, bool animate);

    const juce::String groupId;
    juce::String title;
    quillo::ui::ChevronToggleButton chevron { "collapse", quillo::ui::AnimatedChevron::Down };
    quillo::ui::PillToggle companionsChip { "", quillo::ui::PillToggle::Chip };
    std::function<void()> onToggleCollapsed;
    std::function<void (bool)> onCompanionsToggled;
};

class QuilloRhythmTransformPanel::ListHeader : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
    // The column captions as shown, in the shown language and capitals.
    std::vector<quillo::ui::ColumnCaption> captions() const;
    static juce::Font captionFont();
    static constexpr float captionSqueeze = 0.75f;
};

class QuilloRhythmTransformPanel::LegendLine : public juce::Component
{
public:
    LegendLine() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override;
};
