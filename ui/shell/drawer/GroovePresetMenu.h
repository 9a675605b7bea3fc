#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class QuilloGroovePanel;

namespace quillo::ui
{
class ToolSettingsPort;

// The groove tool's preset menu and what its four items do: overwrite the current
// preset, save it under a typed name, start a new preset, open the grooves folder.
// Message thread only; every asynchronous answer checks the window's lifetime token, a
// safe pointer to the window and that the groove panel still exists.
class GroovePresetMenu
{
public:
    struct Owner
    {
        ToolSettingsPort& tools;
        juce::Component& window;                 // parent of the dialogs
        std::function<QuilloGroovePanel*()> panel; // null when the window has none
        std::shared_ptr<std::atomic<bool>> lifetime;
    };

    enum Item { SavePreset = 1, SavePresetAs = 2, NewPreset = 3, OpenGroovesFolder = 4 };

    explicit GroovePresetMenu (Owner owner);

    // Save Preset is enabled only while the current preset names an existing file.
    juce::PopupMenu buildMenu() const;
    // Opens at the panel's "Presets" button; nothing without a panel.
    void show();
    // Ids other than 1..4 (0: dismissed) do nothing.
    void menuChosen (int result);
    void saveAsCompleted (bool ok, const juce::String& typed);

    // Overwriting is allowed only for an existing ".json" file directly in the grooves
    // folder: the path comes from the project, so it may name any file at all.
    static bool isOverwritablePreset (const juce::File& preset, const juce::File& groovesFolder);

private:
    bool windowGone (const juce::Component::SafePointer<juce::Component>& safe) const;
    void savePreset (QuilloGroovePanel& panel);
    void askSaveAs (QuilloGroovePanel& panel);
    void newPreset (QuilloGroovePanel& panel);
    void openGroovesFolder (QuilloGroovePanel& panel);

    Owner owner;
};
} // namespace quillo::ui
