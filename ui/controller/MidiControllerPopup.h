#pragma once

#include "ui/session/ControllerInputPort.h"
#include "ui/toolkit/QuilloLookAndFeel.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace quillo::ui
{
// The controller panel of the window's call-out: input device, preset and its
// management, the learn switch and the monitor of incoming messages. A thin view
// over the window's controller input; every handler first checks that the window is
// not closing and the input is still there, so a popup or dialog that outlives
// either never touches it. Message thread only.
class MidiControllerPopup : public juce::Component, private juce::Timer
{
public:
    // windowClosing: the window's lifetime token, raised before the input's port goes.
    MidiControllerPopup (ControllerInputPort& input, std::shared_ptr<std::atomic<bool>> windowClosing);
    ~MidiControllerPopup() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void rebuildPresetBox();
    void syncPresetBox();
    void updateModifiedIndicator();
    void refreshAfterPresetChange();
    void toggleMonitorMode();
    // The window closes while the popup is open: what the popup started ends now, while
    // the input can still be asked (the popup itself goes later, asking nothing).
    void closeWithWindow();
    void toggleLearnMode();
    void showNewPresetDialog();
    void showPresetMenu();
    void handlePresetMenuResult (int result, const juce::String& userPresetName);
    void showCopyDialog (const juce::String& defaultName);

    // Views for tests and the window.
    juce::ComboBox& getDeviceBox() noexcept { return deviceBox; }
    juce::ComboBox& getPresetBox() noexcept { return presetBox; }
    StyledButton& getPresetActionsButton() noexcept { return presetActionsButton; }
    StyledButton& getLearnButton() noexcept { return learnButton; }
    StyledButton& getMonitorButton() noexcept { return monitorButton; }
    juce::TextEditor& getMonitorView() noexcept { return monitorView; }
    bool isLearnActive() const noexcept { return learnActive; }
    bool isMonitorActive() const noexcept { return monitorActive; }
    // The preset menu's entries as showPresetMenu opens it.
    juce::PopupMenu buildPresetMenu (const juce::String& userPresetName);
    void timerCallback() override;

private:
    // Learn mode (unless the user left it on) and the monitor end with the popup.
    void endWhatItStarted();
    void deviceChanged (const std::vector<ControllerInputPort::InputDevice>& devices);
    bool inputGone() const;
    void presetChanged();
    void refreshAfterDeviceChange();
    juce::Component* dialogParent();

    ControllerInputPort& input;
    std::shared_ptr<std::atomic<bool>> windowClosing;
    bool learnActive = false;
    bool monitorActive = false;
    juce::Label deviceLabel;
    juce::ComboBox deviceBox;
    juce::Label presetLabel;
    juce::ComboBox presetBox;
    StyledButton presetActionsButton { "...", StyledButton::Quiet };
    StyledButton learnButton { {}, StyledButton::Secondary };
    StyledButton monitorButton { {}, StyledButton::Secondary };
    StyledButton newPresetButton { {}, StyledButton::Quiet };
    juce::TextEditor monitorView;
    juce::StringArray userPresetNames;
    QuilloLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiControllerPopup)
};
} // namespace quillo::ui
