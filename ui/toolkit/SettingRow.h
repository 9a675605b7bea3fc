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

    // Rows are 60 px; a description too long for its line wraps, and its row grows to
    // the height that shows it whole at that width.
    static constexpr int kHeight = 60;
    int heightFor (int width) const;
    // The description's lines as drawn in a row of that size; empty where the wrapped
    // text does not fit (it is then shortened with an ellipsis).
    juce::StringArray descriptionLines (int width, int height) const;
    // The width the title and the description are drawn in, beside the control.
    int descriptionWidth (int width) const;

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
