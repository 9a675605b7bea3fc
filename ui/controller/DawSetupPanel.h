#pragma once

#include "ui/session/LaunchQuantization.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloLookAndFeel.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
// A row of mutually exclusive chips (launch quantisation, the follow side).
class LaunchQuantizationChips : public juce::Component
{
public:
    LaunchQuantizationChips (std::initializer_list<juce::String> labels);
    void resized() override;
    // Writes the selection without calling onChange; an index out of range changes nothing.
    void setSelectedIndexQuietly (int index);
    void choose (int index);
    // The row's width at which every chip shows its whole label, bold as the chosen one.
    int widthToFit() const;

    std::function<void (int)> onChange;
    std::vector<std::unique_ptr<StyledButton>> buttons;
    int selectedIndex = 0;
};

// The "DAW setup" call-out: where previews and the grid rows play, the DAW sync
// settings and a drawing of the wiring. It holds no processor or editor: it paints
// the State its owner fills and reports through the callback members.
// Message thread only.
class DawSetupPanel : public juce::Component, private juce::Timer
{
public:
    enum class PreviewKind
    {
        thisTrack = 0,
        internalSynth = 1,
        receiver = 2
    };
    struct Receiver
    {
        juce::String uuid, name;
        bool live = true, active = false, selected = false;
    };
    struct Row
    {
        juce::String label, target, channel;
    };
    struct State
    {
        std::vector<Receiver> receivers;
        std::array<Row, 4> rows;
        bool showDawSync = true;
        bool dawSyncEnabled = false;
        bool dawTransportFollow = false;
        bool followMidiStack = false;
        int32_t launchQuantization = 1;
        PreviewKind previewKind = PreviewKind::internalSynth;
        bool showThisTrack = true;
    };
    struct Chip
    {
        juce::String label;
        PreviewKind kind = PreviewKind::internalSynth;
        juce::String uuid;
        bool enabled = true, active = false, selected = false, isReceiver = false;
    };

    DawSetupPanel (State state, int ownerHeight);
    ~DawSetupPanel() override;

    std::function<void (bool)> onDawSyncChanged;
    std::function<void (bool)> onTransportFollowChanged;
    std::function<void (bool)> onFollowSideChanged;
    std::function<void (LaunchQuantization)> onLaunchQuantizationChanged;
    std::function<void()> onAutoAssign;
    std::function<void()> onOpenMidiStack;
    std::function<void()> onClose;
    std::function<void (PreviewKind, const juce::String&)> onPreviewTargetChosen;

    void setState (State newState);
    void applyState();
    int contentHeight() const;
    juce::Rectangle<int> chipBounds (int index) const;
    std::vector<Chip> buildChips() const;
    void contentHover (juce::Point<int> position);
    juce::String contentTooltip() const;
    // A mouse release in the content's coordinates.
    void contentClicked (juce::Point<int> position);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    const State& getState() const noexcept { return state; }
    bool isWiringShown() const noexcept { return showWiring; }
    juce::Component& getContent() noexcept;
    StyledButton& getAutoAssignButton() noexcept { return autoAssign; }
    PillToggle& getSyncSwitch() noexcept { return syncSwitch; }
    LaunchQuantizationChips& getQuantizationChips() noexcept { return quantizationChips; }
    LaunchQuantizationChips& getFollowSideChips() noexcept { return followSideChips; }
    int getMaxHeight() const noexcept { return maxHeight; }
    // The width of the title and hint of the DAW-sync setting row (0 to 3) beside its control.
    int settingTextWidth (int row) const;
    float getPulsePhase() const noexcept { return pulsePhase; }

private:
    class Content;
    int contentWidth() const;
    // The width of a DAW-sync setting row's control (0 to 3).
    int controlWidth (int row) const;
    int chipRows (int width) const;
    juce::Rectangle<int> chipBoundsFor (int index, int width) const;
    bool overWiringRow (juce::Point<int> p) const;
    void paintContent (juce::Graphics& g);
    void layoutContent();

    State state;
    int maxHeight = 450;
    float pulsePhase = 0.0f;
    int hoverChip = -1;
    bool showWiring = false;
    bool wiringHover = false;
    QuilloLookAndFeel lookAndFeel;
    juce::Viewport viewport;
    std::unique_ptr<Content> content;
    StyledButton closeButton;
    StyledButton autoAssign;
    StyledButton openMidiStack;
    StyledButton helpButton;
    PillToggle syncSwitch;
    PillToggle followSwitch;
    LaunchQuantizationChips followSideChips;
    LaunchQuantizationChips quantizationChips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DawSetupPanel)
};
} // namespace quillo::ui
