#pragma once

#include "ui/session/WindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QuilloSettings;
struct TransformChain;
enum class AuditionLaunchMode : int32_t;

namespace quillo::ui
{
class AuditionPort;
class DawSetupPanel;
class EkgStopButton;
class GridPort;
class HeaderOutputBar;
class HeaderSeparator;
class HelpChipButton;
class IconPlateButton;
class McpActivityIndicator;
class OutputPort;
class OverlayHost;
struct WindowContext;

// The window's header bar: the About plate and version, help, the output picker and
// its texts, the DAW setup callout, Stop All, the UI Scale menu and settings, laid
// out in their row; and the help layer its help button opens over the content.
//
// Threads: message thread. The callout's callbacks and their later turns check a weak
// reference to the controller and the window's lifetime token first.
class HeaderController
{
public:
    // What the window answers the header; all called on the message thread.
    struct Window
    {
        std::function<void (float)> applyScale;
    };

    // The controls go into content; the context's editor anchors the About box and the callout.
    HeaderController (juce::Component& content, WindowContext& context, Window window);
    ~HeaderController();

    void layout (int W, int headerH);
    // The regions the help layer outlines, from the layout pass (content coordinates);
    // an open help layer takes them and the whole content.
    void layoutHelp (int W, int headerH, int left, int mid, int bodyH);

    // The help layer over the content; one at a time.
    void showHelp();

    void showAbout();
    // The output picker and texts; rebuilt only when their inputs changed.
    void refreshOutputChoices();
    // The DAW setup callout under its button; one at a time.
    void showDawSetupCallout();
    DawSetupPanel* getDawSetupPanel() const noexcept;
    void pushDawSetupState();
    // The open callout takes the processor's state again every twelfth slow tick.
    void followDawSetup();
    // The window closes: the box deletes itself later and its callbacks find the flag set.
    void dismissDawSetupCallout();
    // The controller panel in a call-out box over the area; nothing while one is open.
    void showMidiControllerPopover (juce::Rectangle<int> targetArea);
    juce::CallOutBox* getMidiControllerCallout() const noexcept { return midiControllerCallout.getComponent(); }
    // Stops every playback and silences every preview destination.
    void stopAll();
    // The EKG line of Stop All runs while something sounds.
    void setStopAllAnimating (bool on);
    // The output picker's status bar pulses while a preview plays.
    void setPreviewPulse (bool on);

    // The scale box's choice: ids 1..6 are 75% to 200%.
    void chooseScaleId (int id);
    // The stored scale the window opens at, 0.5 to 2; 1 when none is stored as a number.
    float storedScale() const;
    // The DAW follow side as stored: the grid for exactly "midistack", else the browser.
    void applyStoredFollowSide();
    // The steps that fit the display under the window, the current one selected.
    void refreshScaleBox();
    void showScaleStep (int index);
    // A move to another display: the scale menu lists only the steps that fit it.
    void followDisplay();
    // The user area of the display the scale menu was last filled for; empty before a peer.
    juce::Rectangle<int> getRememberedDisplayArea() const noexcept { return lastDisplayUserArea; }

    IconPlateButton& getAboutButton() const noexcept { return *aboutButton; }
    McpActivityIndicator& getMcpActivity() const noexcept { return *mcpActivity; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    HeaderSeparator& getHeaderSeparator (int index) const noexcept { return index == 0 ? *firstSeparator : *secondSeparator; }
    juce::ComboBox& getScaleBox() noexcept { return scaleBox; }
    HeaderOutputBar& getOutputBar() const noexcept { return *outputBar; }
    juce::Button& getHelpButton() const noexcept;
    EkgStopButton& getStopAllButton() const noexcept { return *stopAllButton; }
    juce::Button& getSettingsButton() const noexcept { return *settingsButton; }

    // On the poll's slow tick the output choices, the DAW setup callout and the display follow.
    void followPoll (WindowEvents& events);
    // The stop-all button animates while the audition's playhead moves.
    void followAuditionView();

private:
    void build();
    void buildOutputBar();
    void wireOutputPicker();
    // After a choice of output in the picker or the callout.
    void outputChosen();

    juce::Component& content;
    WindowContext& context;
    juce::Component& editor;
    OverlayHost& overlays;
    AuditionPort& audition;
    GridPort& gridPort;
    OutputPort& output;
    QuilloSettings& settings;
    juce::LookAndFeel& lookAndFeel;
    Window window;

    std::unique_ptr<IconPlateButton> aboutButton;
    std::unique_ptr<McpActivityIndicator> mcpActivity;
    juce::Label versionLabel;
    std::unique_ptr<HeaderSeparator> firstSeparator;
    std::unique_ptr<juce::Button> settingsButton;
    juce::Label scaleLabel;
    juce::ComboBox scaleBox;
    std::unique_ptr<HeaderOutputBar> outputBar;
    // Both become null by themselves when the box closes.
    juce::Component::SafePointer<juce::CallOutBox> dawSetupCallout;
    juce::Component::SafePointer<juce::Component> dawSetupPanel;
    int dawSetupPollTick = 0;
    juce::Component::SafePointer<juce::CallOutBox> midiControllerCallout;
    std::unique_ptr<EkgStopButton> stopAllButton;
    std::unique_ptr<HelpChipButton> helpButton;
    std::unique_ptr<HeaderSeparator> secondSeparator;
    juce::Rectangle<int> lastDisplayUserArea;
    juce::Rectangle<int> helpHeader, helpLibrary, helpBrowse, helpTools;
    int helpDividerY = -1;
    std::vector<WindowEventSubscription> pollSubscriptions;
    std::vector<WindowEventSubscription> commandHandlers; // last: gone before what the handlers use

    JUCE_DECLARE_WEAK_REFERENCEABLE (HeaderController)
    JUCE_DECLARE_NON_COPYABLE (HeaderController)
};
} // namespace quillo::ui
