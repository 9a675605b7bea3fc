#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// One row of a settings page: title, optional description and the row's control
// at the right. Ignores clicks itself; its children get them. Message thread only.
class SettingRow : public juce::Component
{
public:
    SettingRow();
    ~SettingRow() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::String title;
    juce::String description;
    juce::Colour descriptionColour { 0xff888888 };
    bool indented = false;
    bool enabled = true;
    bool showDivider = true;
    juce::Component* control = nullptr; // not owned
};

// The settings pages' title block and section headers. Stateless; message thread.
namespace SettingsLayout
{
    // Returns the area left below the title block.
    juce::Rectangle<int> drawTitle (juce::Graphics&, juce::Rectangle<int> area, const juce::String& title,
                                    const juce::String& subtitle);
    void drawSectionHeader (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text);
} // namespace SettingsLayout
} // namespace quillo::ui
